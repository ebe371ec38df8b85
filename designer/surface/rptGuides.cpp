/*
 * Finds the lines along which a moved, sized or inserted object meets the page's guides and the
 * edges of other objects, and draws them. For each step AlignDelta may change the delta to reach a
 * page guide and collects alignment lines in guides_; AddLineAreas then works out which pixels
 * must be repainted, and Draw paints the lines and empties guides_. The objects compared come from
 * the snapshot taken by SnapshotObjects, and during a move a sorted index of their edges replaces
 * the scan over them. AddLineAreas must run after AlignDelta and before Draw, since it compares
 * the lines last drawn with those about to be drawn.
 */
#include "designer/surface/rptGuides.h"

#include "designer/surface/rptBandLayout.h"
#include "designer/surface/rptDesignSurface.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Graphics.h"
#include "report/rptBands.h"
#include "report/rptPages.h"
#include "report/rptUtils.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <limits>

namespace {

// Compared with unscaled page coordinates, so the distance in pixels grows with the zoom.
constexpr Extended snapDistance = 6;
constexpr Extended coincidence = 0.001;
constexpr TColor clGuide = TColor(0xFFCC00);

void ReadGuides(TStrings* List, std::vector<Extended>& Values)
{
    Values.clear();
    // An entry that doesn't give a position is skipped.
    for (Integer i = 0; i < List->Count(); ++i)
        if (const std::optional<Extended> v = rptPagePosition(List->Get(i))) Values.push_back(*v);
}

bool Inserting(TrptMouseMode Mode)
{
    return Mode == mmInsertRect || Mode == mmInsertLine;
}

TPoint ClientPoint(Extended X, Extended Y, Extended Scale)
{
    return {Integer(Round(X * Scale)), Integer(Round(Y * Scale))};
}

// The pixels a set of straight lines surely covers, by row and by column.
class TLineCover {
public:
    template <class Lines> static TLineCover Of(const Lines& From)
    {
        TLineCover cover;
        for (const auto& line : From) {
            // Built from Drawn, not Area: a pixel counted as covered but never painted would be
            // left stale on the screen. Slanted lines give an empty rectangle and add no run.
            const TRect d = line.Drawn();
            if (d.Height() == 1 && d.Width() > 0)
                cover.runs_.push_back({false, d.Top, d.Left, d.Right});
            if (d.Width() == 1 && d.Height() > 0)
                cover.runs_.push_back({true, d.Left, d.Top, d.Bottom});
        }
        // AddUncovered searches by row or column and relies on the runs coming in order of their
        // start.
        std::sort(cover.runs_.begin(), cover.runs_.end());
        return cover;
    }

    // Adds the parts of Span (a line's pixels) that the cover leaves out.
    void AddUncovered(const TRect& Span, std::vector<TRect>& Area) const
    {
        const bool column = Span.Height() != 1;
        // The box of a slanted line can't be matched with runs, so it is added whole.
        if (column && Span.Width() != 1) {
            Area.push_back(Span);
            return;
        }
        const Integer at = column ? Span.Left : Span.Top;
        Integer from = column ? Span.Top : Span.Left;
        const Integer to = column ? Span.Bottom : Span.Right;
        auto piece = [&](Integer A, Integer B) {
            Area.push_back(column ? TRect{at, A, at + 1, B} : TRect{A, at, B, at + 1});
        };
        // Sorts before the real runs of this row or column, so the search lands on the first of
        // them.
        const TRun first{column, at, std::numeric_limits<Integer>::min(), 0};
        // Walks the runs from left to right with from as the first pixel not yet accounted for.
        // For a span 0 to 100 and runs 10 to 30 and 20 to 50, it adds 0 to 10, moves from to 30
        // and then 50, and the rest after the loop is 50 to 100.
        for (auto r = std::lower_bound(runs_.begin(), runs_.end(), first);
             r != runs_.end() && r->column == column && r->at == at && from < to; ++r) {
            if (r->to <= from)
                continue;
            if (r->from >= to)
                break;
            if (r->from > from)
                piece(from, r->from);
            // A run may end inside an earlier, longer one, so from must not go back.
            from = std::max(from, r->to);
        }
        if (from < to)
            piece(from, to);
    }

private:
    struct TRun {
        bool column;
        Integer at, from, to;
        // Compares the members in their declared order, which the search depends on: direction,
        // then row or column, then start.
        auto operator<=>(const TRun&) const = default;
    };
    std::vector<TRun> runs_;
};

} // namespace

// The client pixels of a line one pixel wide (its end point included).
TRect TrptGuideAligner::TShownLine::Area() const
{
    return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) + 1, std::max(A.Y, B.Y) + 1};
}

TRect TrptGuideAligner::TShownLine::Drawn() const
{
    // LineTo leaves out the end point, so the direction matters. From 10 to 20 the pixels are 10
    // to 19, and from 20 to 10 they are 20 down to 11, hence the shift by one.
    if (A.Y == B.Y)
        return A.X <= B.X ? TRect{A.X, A.Y, B.X, A.Y + 1} : TRect{B.X + 1, A.Y, A.X + 1, A.Y + 1};
    if (A.X == B.X)
        return A.Y <= B.Y ? TRect{A.X, A.Y, A.X + 1, B.Y} : TRect{A.X, B.Y + 1, A.X + 1, A.Y + 1};
    // For a slanted line no pixels are claimed.
    return {};
}

TrptGuideAligner::TShownLine TrptGuideAligner::ShownLine(const TrptGuideItem* Line, Extended Scale)
{
    // Draw and AddLineAreas both convert through here, so the areas computed and the pixels drawn
    // come from the same rounding.
    return {ClientPoint(Line->X1, Line->Y1, Scale), ClientPoint(Line->X2, Line->Y2, Scale)};
}

size_t TrptVirtualGuides::THash::operator()(const TLine& Line) const
{
    size_t h = 0;
    // Each step multiplies what came before, so the same four numbers in another order generally
    // hash differently.
    for (Extended v : {Line.X1, Line.Y1, Line.X2, Line.Y2})
        h = h * 1000003 ^ std::hash<Extended>()(v);
    return h;
}

void TrptVirtualGuides::Add(Extended X1, Extended Y1, Extended X2, Extended Y2)
{
    // Several objects often give the same line; only the first is kept, and only if all four
    // values are exactly equal is it a repeat.
    if (!lines_.insert({X1, Y1, X2, Y2}).second)
        return;
    auto* item = static_cast<TrptGuideItem*>(TCollection::Add());
    item->X1 = X1;
    item->Y1 = Y1;
    item->X2 = X2;
    item->Y2 = Y2;
    lineOf_[item] = {X1, Y1, X2, Y2};
}

void TrptVirtualGuides::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    // The line has to leave the set along with its item, or Add would refuse the same line in a
    // later step. lineOf_ keeps the key as it was inserted, whatever has been done to the item's
    // coordinates since.
    if (Action == cnExtracting)
        if (auto it = lineOf_.find(Item); it != lineOf_.end()) {
            lines_.erase(it->second);
            lineOf_.erase(it);
        }
    TCollection::Notify(Item, Action);
}

TrptGuideAligner::TrptGuideAligner(TrptDesignSurface* Surface)
    : surface_(Surface), guides_(std::make_unique<TrptVirtualGuides>())
{
}

TrptGuideAligner::~TrptGuideAligner() = default;

void TrptGuideAligner::ClearSnapshot()
{
    snapshot_.clear();
    // The index refers to objects by their place in snapshot_, so it can't outlive it.
    moveIndex_.reset();
}

void TrptGuideAligner::SnapshotObjects()
{
    snapshot_.clear();
    moveIndex_.reset();
    shown_.clear();
    TList* objects = surface_->Objects;
    if (!objects)
        return;
    for (Integer i = 0; i < objects->Count(); ++i)
        snapshot_.push_back(rptListObject(objects, i));
}

void TrptGuideAligner::ReadPageGuides()
{
    hGuides_.clear();
    vGuides_.clear();
    // On another kind of page both lists stay empty and nothing snaps to guides.
    if (auto* page = dynamic_cast<TrptReportPage*>(surface_->Page)) {
        ReadGuides(page->GetHGuides(), hGuides_);
        ReadGuides(page->GetVGuides(), vGuides_);
    }
}

void TrptGuideAligner::SnapToHGuides(Extended Y, Extended& Dy) const
{
    for (Extended g : hGuides_)
        if (std::fabs(Y + Dy - g) < snapDistance) {
            Dy = g - Y;
            return;
        }
}

void TrptGuideAligner::SnapToVGuides(Extended X, Extended& Dx) const
{
    for (Extended g : vGuides_)
        if (std::fabs(X + Dx - g) < snapDistance) {
            Dx = g - X;
            return;
        }
}

void TrptGuideAligner::TEdges::Add(const TBox& Box, Integer Order)
{
    // Each edge carries its position, the box's start on the other axis and the object's place in
    // the snapshot. The first two settle which guide line the edge gives.
    Lefts.push_back({Box.Left, Box.Top, Order});
    Rights.push_back({Box.Right, Box.Top, Order});
    Tops.push_back({Box.Top, Box.Left, Order});
    Bottoms.push_back({Box.Bottom, Box.Left, Order});
}

void TrptGuideAligner::TEdges::Sort()
{
    for (auto* edges : {&Lefts, &Rights, &Tops, &Bottoms}) {
        std::sort(edges->begin(), edges->end(), [](const TEdge& a, const TEdge& b) {
            return std::tie(a.At, a.Other, a.Order) < std::tie(b.At, b.Other, b.Order);
        });
        std::vector<TEdge> merged;
        for (const TEdge& e : *edges) {
            // Edges equal in both values give the same guide line, so one entry stands for them.
            // It keeps two objects, Order and Next, so that the line is still found when one of
            // them is the object being aligned; a third adds nothing.
            if (!merged.empty() && merged.back().At == e.At && merged.back().Other == e.Other) {
                if (merged.back().Next < 0) merged.back().Next = e.Order;
                continue;
            }
            merged.push_back(e);
        }
        *edges = std::move(merged);
    }
}

TrptGuideAligner::TBox TrptGuideAligner::AbsBox(TrptComponent* Obj)
{
    const Extended left = Obj->GetAbsLeft(), top = Obj->GetAbsTop();
    return {left, top, left + Obj->GetWidth(), top + Obj->GetHeight()};
}

void TrptGuideAligner::UpdateMoveIndex()
{
    TList* selected = surface_->SelectedObjects;
    const Integer n = selected ? selected->Count() : 0;
    // The index is reused while the selection holds the same objects in the same order, so the
    // fixed edges are sorted once and not at every step.
    bool same = moveIndex_ && Integer(moveIndex_->Selection.size()) == n;
    for (Integer i = 0; same && i < n; ++i)
        same = moveIndex_->Selection[size_t(i)] == rptListObject(selected, i);
    if (!same) {
        // Only the objects outside the selection keep their place while it moves; what
        // lies in a selected band moves with it.
        moveIndex_ = std::make_unique<TMoveIndex>();
        TMoveIndex& x = *moveIndex_;
        for (Integer i = 0; i < n; ++i)
            x.Selection.push_back(rptListObject(selected, i));
        auto moves = [&](TrptComponent* Obj) {
            // Climbs from the object itself through its parents, so both a selected object and one
            // inside a selected parent count as moving.
            for (TrptComponent* c = Obj; c; c = c->GetParent())
                if (std::find(x.Selection.begin(), x.Selection.end(), c) != x.Selection.end())
                    return true;
            return false;
        };
        // Boxes runs parallel to the snapshot; the places of moving objects are filled in further
        // down.
        x.Boxes.resize(snapshot_.size());
        for (size_t i = 0; i < snapshot_.size(); ++i) {
            if (moves(snapshot_[i])) {
                x.Moving.push_back(Integer(i));
                continue;
            }
            x.Boxes[i] = AbsBox(snapshot_[i]);
            x.Fixed.Add(x.Boxes[i], Integer(i));
        }
        x.Fixed.Sort();
    }
    // The moving objects where this step finds them.
    TMoveIndex& x = *moveIndex_;
    // Edges from the previous step are out of date and must not be matched.
    x.Moved = TEdges();
    for (Integer i : x.Moving) {
        x.Boxes[size_t(i)] = AbsBox(snapshot_[size_t(i)]);
        x.Moved.Add(x.Boxes[size_t(i)], i);
    }
    x.Moved.Sort();
}

void TrptGuideAligner::AddIndexedGuides(TrptComponent* Obj, bool Vertical, Extended Y, Extended X, Extended At)
{
    const TMoveIndex& x = *moveIndex_;
    // The objects whose near (0) or far (1) edge lies at At, as (place, edge).
    std::vector<std::pair<Integer, Integer>> found;
    auto lookup = [&](const std::vector<TEdge>& Edges, Integer Which) {
        // The search starts a little wide and the exact test follows in the loop, so rounding in
        // the bound can't drop an edge that the plain scan would accept.
        auto it = std::lower_bound(Edges.begin(), Edges.end(), At - 2 * coincidence,
                                   [](const TEdge& e, Extended v) { return e.At < v; });
        for (; it != Edges.end() && it->At < At + 2 * coincidence; ++it) {
            if (std::fabs(At - it->At) >= coincidence)
                continue;
            // An object isn't aligned with itself: if it is the entry's first object, the second
            // takes its place, and a negative place means there is none.
            const Integer order = snapshot_[size_t(it->Order)] != Obj ? it->Order : it->Next;
            if (order >= 0)
                found.push_back({order, Which});
        }
    };
    for (const TEdges* edges : {&x.Fixed, &x.Moved}) {
        lookup(Vertical ? edges->Lefts : edges->Tops, 0);
        lookup(Vertical ? edges->Rights : edges->Bottoms, 1);
    }
    // By place, then near edge before far, which is the order in which the plain scan adds its
    // lines.
    std::sort(found.begin(), found.end());
    for (const auto& [order, which] : found) {
        const TBox& b = x.Boxes[size_t(order)];
        if (Vertical) {
            const Extended at = which == 0 ? b.Left : b.Right;
            // Runs from the other object's top to Y, so it may go up or down. A left edge at 100
            // with its top at 50 and Y = 200 gives (100, 50) to (100, 200).
            guides_->Add(at, b.Top, at, Y);
        } else {
            const Extended at = which == 0 ? b.Top : b.Bottom;
            guides_->Add(X, at, b.Left, at);
        }
    }
}

void TrptGuideAligner::AddVertAlignGuides(TrptComponent* Obj, Extended Y, Extended X, Extended Dx)
{
    // The index exists only during a move. Sizing and inserting scan the snapshot, and for an
    // insertion Obj is null, so no object is skipped.
    if (moveIndex_) {
        AddIndexedGuides(Obj, true, Y, X, X + Dx);
        return;
    }
    for (TrptComponent* o : snapshot_) {
        if (o == Obj)
            continue;
        const Extended left = o->GetAbsLeft(), top = o->GetAbsTop(), right = left + o->GetWidth();
        if (std::fabs(X + Dx - left) < coincidence)
            guides_->Add(left, top, left, Y);
        if (std::fabs(X + Dx - right) < coincidence)
            guides_->Add(right, top, right, Y);
    }
}

void TrptGuideAligner::AddHorzAlignGuides(TrptComponent* Obj, Extended Y, Extended X, Extended Dy)
{
    if (moveIndex_) {
        AddIndexedGuides(Obj, false, Y, X, Y + Dy);
        return;
    }
    for (TrptComponent* o : snapshot_) {
        if (o == Obj)
            continue;
        const Extended left = o->GetAbsLeft(), top = o->GetAbsTop(), bottom = top + o->GetHeight();
        // Compares the edge where the step would put it, Y + Dy, not where it is now.
        if (std::fabs(Y + Dy - top) < coincidence)
            guides_->Add(X, top, left, top);
        if (std::fabs(Y + Dy - bottom) < coincidence)
            guides_->Add(X, bottom, left, bottom);
    }
}

// Dx and Dy come in as the proposed step and go out adjusted. Only page guides change them; edges
// of other objects just add lines to guides_.
void TrptGuideAligner::AlignDelta(Extended& Dx, Extended& Dy)
{
    guides_->Clear();
    ReadPageGuides();
    const TrptMouseMode mode = surface_->GetMouseMode();
    const bool held = surface_->GetButtonDown();
    // Outside a move in progress the index is dropped, which also sends the align methods back to
    // the plain scan.
    if (mode != mmMove || !held)
        moveIndex_.reset();
    if (mode == mmBandSize && held) {
        // Only the band's bottom edge moves, so it alone is tried against the guides, and no lines
        // are added.
        if (TrptBand* band = surface_->GetSizedBand())
            SnapToHGuides(band->GetTop() + band->GetHeight(), Dy);
        return;
    }
    if (Inserting(mode)) {
        const TrptFloatRect& r = surface_->GetInsertRect();
        // The start corner, and before the press the far corner too.
        SnapToVGuides(r.Left, Dx);
        SnapToHGuides(r.Top, Dy);
        AddVertAlignGuides(nullptr, r.Top, r.Left, Dx);
        AddHorzAlignGuides(nullptr, r.Top, r.Left, Dy);
        if (held)
            return;
        // Right and Bottom are added to Left and Top here, as a width and a height. A far corner
        // in range of a guide overrides the delta set for the start corner.
        SnapToVGuides(r.Left + r.Right, Dx);
        SnapToHGuides(r.Top + r.Bottom, Dy);
        AddVertAlignGuides(nullptr, r.Top, r.Left + r.Right, Dx);
        AddHorzAlignGuides(nullptr, r.Top + r.Bottom, r.Left, Dy);
        return;
    }
    if (!held)
        return;
    TList* selected = surface_->SelectedObjects;
    if (mode == mmMove) {
        UpdateMoveIndex();
        // The whole selection shares one Dx and Dy, so each snap starts from the delta left by the
        // one before and a later one can replace it.
        for (Integer i = 0; i < surface_->SelectedCount(); ++i) {
            TrptComponent* obj = rptListObject(selected, i);
            const Extended l = obj->GetAbsLeft(), t = obj->GetAbsTop(), w = obj->GetWidth(), h = obj->GetHeight();
            SnapToVGuides(obj->GetLeft(), Dx);
            AddVertAlignGuides(obj, t, l, Dx);
            AddHorzAlignGuides(obj, t, l, Dy);
            SnapToHGuides(t, Dy);
            SnapToHGuides(obj->GetTop(), Dy);
            SnapToVGuides(obj->GetLeft() + w, Dx);
            AddVertAlignGuides(obj, t, l + w, Dx);
            AddHorzAlignGuides(obj, t + h, l, Dy);
            SnapToHGuides(t + h, Dy);
        }
        return;
    }
    if (mode == mmSize && surface_->SelectedCount() == 1) {
        TrptComponent* obj = rptListObject(selected, 0);
        const Extended l = obj->GetAbsLeft(), t = obj->GetAbsTop(), w = obj->GetWidth(), h = obj->GetHeight();
        // The handle decides which edges move: 1 is top left, 2 bottom right, 3 top right and 4
        // bottom left, while 5 to 8 are right, left, top and bottom alone. Only those edges are
        // snapped and compared.
        const Byte handle = surface_->GetActiveHandle();
        if (handle == 1 || handle == 4 || handle == 6) {
            SnapToVGuides(obj->GetLeft(), Dx);
            AddVertAlignGuides(obj, t, l, Dx);
        }
        if (handle == 1 || handle == 3 || handle == 7) {
            SnapToHGuides(t, Dy);
            AddHorzAlignGuides(obj, t, l, Dy);
        }
        if (handle == 2 || handle == 3 || handle == 5) {
            SnapToVGuides(obj->GetLeft() + w, Dx);
            AddVertAlignGuides(obj, t, l + w, Dx);
        }
        if (handle == 2 || handle == 4 || handle == 8) {
            SnapToHGuides(t + h, Dy);
            AddHorzAlignGuides(obj, t + h, l, Dy);
        }
    }
}

void TrptGuideAligner::Draw(TCanvas* Canvas)
{
    // Any other paint may have covered part of the lines shown.
    shownWhole_ = stepPending_;
    stepPending_ = false;
    if (guides_->GetCount() == 0)
        return;
    if (surface_->GetButtonDown() || Inserting(surface_->GetMouseMode())) {
        TPen* pen = Canvas->GetPen();
        pen->SetColor(clGuide);
        pen->SetStyle(psSolid);
        pen->SetMode(pmCopy);
        pen->SetWidth(1);
        const Extended s = surface_->GetScale();
        for (Integer i = 0; i < guides_->GetCount(); ++i) {
            const TrptGuideItem* g = guides_->GetItems(i);
            const TShownLine line = ShownLine(g, s);
            Canvas->MoveTo(line.A.X, line.A.Y);
            Canvas->LineTo(line.B.X, line.B.Y);
            // Lines are remembered for a move only, where AddLineAreas can later take them off the
            // screen.
            if (surface_->GetMouseMode() == mmMove)
                shown_.push_back(line);
        }
    }
    // Each set of lines is drawn once: a paint without a new AlignDelta draws none.
    guides_->Clear();
}

// Appends to Area and leaves what it already holds. If a row is drawn from 0 to 100 and the new
// line goes on to 120, the old pixels are all covered by the new line and only 100 to 121 is
// added.
void TrptGuideAligner::AddLineAreas(std::vector<TRect>& Area)
{
    const Extended s = surface_->GetScale();
    std::vector<TShownLine> now;
    for (Integer i = 0; i < guides_->GetCount(); ++i)
        now.push_back(ShownLine(guides_->GetItems(i), s));
    // If the old lines may be damaged, their whole areas are repainted; otherwise only the pixels
    // that no new line will paint again.
    if (!shownWhole_) {
        for (const TShownLine& line : shown_)
            Area.push_back(line.Area());
    } else {
        const TLineCover kept = TLineCover::Of(now);
        for (const TShownLine& line : shown_)
            kept.AddUncovered(line.Area(), Area);
    }
    // With the old lines in doubt this cover is empty, so every new line is added whole.
    const TLineCover before = TLineCover::Of(shownWhole_ ? shown_ : std::vector<TShownLine>{});
    for (const TShownLine& line : now)
        before.AddUncovered(line.Area(), Area);
    // Draw records the new lines from scratch, and the flag tells it that the coming paint belongs
    // to this step.
    shown_.clear();
    stepPending_ = true;
}
