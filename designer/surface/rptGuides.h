// Guides of the design surface while objects are moved, sized or inserted: edges within
// 6 page pixels of one of the page's guides (HGuides, VGuides) are pulled onto it, and
// thin alignment lines show where a moving edge lines up exactly with an edge of another
// object. The lines are collected on each drag step and drawn on the next paint.
#pragma once

#include "platform/core/Types.h"
#include "platform/rtti/Collection.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TCanvas;
class TList;
class TrptComponent;
class TrptDesignSurface;

// One alignment line in page pixels.
class TrptGuideItem : public TCollectionItem {
    TALO_CLASS(TrptGuideItem, TCollectionItem)
public:
    explicit TrptGuideItem(TCollection* Collection) : TCollectionItem(Collection) {}
    Extended X1 = 0;
    Extended Y1 = 0;
    Extended X2 = 0;
    Extended Y2 = 0;
};

class TrptVirtualGuides : public TCollection {
    TALO_CLASS(TrptVirtualGuides, TCollection)
public:
    TrptVirtualGuides() : TCollection(TrptGuideItem::StaticClass()) {}
    // Adds the line unless the same line is listed already: objects stacked on one
    // another line up along the same line once for each of them, and it is drawn once.
    void Add(Extended X1, Extended Y1, Extended X2, Extended Y2);
    TrptGuideItem* GetItems(Integer Index) const { return static_cast<TrptGuideItem*>(GetItem(Index)); }

protected:
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    struct TLine {
        Extended X1, Y1, X2, Y2;
        bool operator==(const TLine&) const = default;
    };
    struct THash {
        size_t operator()(const TLine& Line) const;
    };
    std::unordered_set<TLine, THash> lines_;
    // Each listed line by its item, read when the item leaves (its own fields are gone by
    // then: it leaves while it is destroyed).
    std::unordered_map<const TCollectionItem*, TLine> lineOf_;
};

// The guide work of one surface: snapping the delta of each drag step and collecting the
// alignment lines against the objects as they were when the gesture started.
class TrptGuideAligner {
public:
    explicit TrptGuideAligner(TrptDesignSurface* Surface);
    ~TrptGuideAligner();

    TrptVirtualGuides* GetGuides() const { return guides_.get(); }
    // The objects alignment is checked against: the surface's objects now / none.
    void SnapshotObjects();
    void ClearSnapshot();
    // Pulls the delta of the surface's current gesture onto page guides and collects the
    // alignment lines of its edges (the collection is emptied first).
    void AlignDelta(Extended& Dx, Extended& Dy);
    // Draws the collected lines while a gesture goes on, then empties the collection.
    void Draw(TCanvas* Canvas);
    // Adds the client rectangles of the lines drawn since the last call (which a repaint
    // of part of the surface has to wipe out) and of the lines collected now. Pixels that
    // a line shown whole covers and a collected line covers again are left out: they keep
    // the line's colour, and the repaint of what moved under them draws the line again.
    void AddLineAreas(std::vector<TRect>& Area);

private:
    // An object's absolute box in page pixels.
    struct TBox {
        Extended Left, Top, Right, Bottom;
    };
    // One edge of an object: its coordinate, the other coordinate its alignment line starts
    // from (the top of a left or right edge, the left of a top or bottom edge) and the
    // object's place in the snapshot. Objects whose edges give the same line (stacked
    // ones) share one entry: the first place, and the next one for when the first is the
    // object whose lines are looked for.
    struct TEdge {
        Extended At;
        Extended Other;
        Integer Order;
        Integer Next = -1;
    };
    // The snapshot's objects while the selection moves, their boxes by place and their
    // edges sorted: of those that keep their place once, of those that move with the
    // selection anew on every step.
    struct TEdges {
        std::vector<TEdge> Lefts, Rights, Tops, Bottoms;
        void Add(const TBox& Box, Integer Order);
        // Sorts the edges by place and merges those that give the same line.
        void Sort();
    };
    struct TMoveIndex {
        std::vector<TrptComponent*> Selection;
        std::vector<TBox> Boxes;
        TEdges Fixed;
        std::vector<Integer> Moving;
        TEdges Moved;
    };

    static TBox AbsBox(TrptComponent* Obj);
    void SnapToHGuides(Extended Y, Extended& Dy) const;
    void SnapToVGuides(Extended X, Extended& Dx) const;
    void AddVertAlignGuides(TrptComponent* Obj, Extended Y, Extended X, Extended Dx);
    void AddHorzAlignGuides(TrptComponent* Obj, Extended Y, Extended X, Extended Dy);
    // The index of the objects for the current selection, built when it changed.
    void UpdateMoveIndex();
    // The lines of a moving edge lined up with the edges of other objects, through the
    // index; in the snapshot's order, as the plain search finds them.
    void AddIndexedGuides(TrptComponent* Obj, bool Vertical, Extended Y, Extended X, Extended At);
    void ReadPageGuides();

    TrptDesignSurface* surface_;
    std::unique_ptr<TrptVirtualGuides> guides_;
    std::vector<TrptComponent*> snapshot_;
    std::unique_ptr<TMoveIndex> moveIndex_;
    std::vector<Extended> hGuides_;
    std::vector<Extended> vGuides_;
    // One line as drawn, in client pixels.
    struct TShownLine {
        TPoint A, B;
        // The pixels it may touch (its last one included) / surely draws (a straight
        // line of one pixel without its last one; none if slanted).
        TRect Area() const;
        TRect Drawn() const;
    };
    static TShownLine ShownLine(const TrptGuideItem* Line, Extended Scale);
    // The lines drawn and not yet wiped out; whether each is whole on the window (drawn by
    // a step's paint that repainted or kept all of it, and no paint since).
    std::vector<TShownLine> shown_;
    bool shownWhole_ = false;
    // The areas of a step were handed out: its paint leaves every collected line whole.
    bool stepPending_ = false;
};
