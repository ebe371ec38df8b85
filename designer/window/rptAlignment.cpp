/*
 * Moves and sizes report objects by plain arithmetic on their edges. rptAlignObjects copies the
 * selection into a vector, checks its size against rptAlignMinimum, and then either hands it to
 * CenterInBand or Space or walks it once, fitting each later object to the first. The size check
 * has to come first, because the steps after it count on having enough objects. rptFitToGrid
 * stands apart and works on a single object.
 */
#include "designer/window/rptAlignment.h"

#include "platform/core/Lists.h"
#include "report/rptBands.h"
#include "report/rptView.h"

#include <algorithm>
#include <vector>

namespace {

bool Movable(const TrptComponent* Object)
{
    return !Object->GetRestrictions().Contains(rfDontMove);
}

bool Sizable(const TrptComponent* Object)
{
    return !Object->GetRestrictions().Contains(rfDontSize);
}

std::vector<TrptComponent*> Components(TList* Selected)
{
    std::vector<TrptComponent*> result;
    for (Integer i = 0; i < Selected->Count(); ++i)
        result.push_back(static_cast<TrptComponent*>(Selected->Get(i)));
    return result;
}

// Every object between the outermost two moves so that the gaps between the edges
// (Left across, Top down) are equal. The order is that of the edges, numerically, and
// for equal edges that of the selection.
void Space(std::vector<TrptComponent*> Objects, bool Horizontal)
{
    // Taken by value, Objects can be sorted here without disturbing the caller's order, in which
    // the first element is the reference.
    auto edge = [Horizontal](const TrptComponent* o) { return Horizontal ? o->GetLeft() : o->GetTop(); };
    std::stable_sort(Objects.begin(), Objects.end(),
                     [&](const TrptComponent* a, const TrptComponent* b) { return edge(a) < edge(b); });
    // The caller guarantees at least three objects, so the divisor is never zero. With edges at 0,
    // 10 and 100 the step is (100 - 0) / 2 = 50, and the middle object goes to 50.
    const Extended step = (edge(Objects.back()) - edge(Objects.front())) / Extended(Objects.size() - 1);
    for (size_t i = 1; i + 1 < Objects.size(); ++i) {
        TrptComponent* o = Objects[i];
        // An object that may not move keeps its edge, and the next one is placed one step after
        // that edge.
        if (!Movable(o)) continue;
        const Extended value = edge(Objects[i - 1]) + step;
        if (Horizontal)
            o->SetLeft(value);
        else
            o->SetTop(value);
    }
}

void CenterInBand(const std::vector<TrptComponent*>& Objects, bool Horizontal, Extended AreaWidth,
                  Extended AreaHeight)
{
    for (TrptComponent* o : Objects) {
        // Objects that are not views, such as bands, are passed over even when selected.
        if (!dynamic_cast<TrptView*>(o) || !Movable(o)) continue;
        const auto* band = dynamic_cast<const TrptBand*>(o->GetParent());
        // A view 100 wide in a band 700 wide gets Left (700 - 100) / 2 = 300. Left and Top count
        // from the parent, so the band's own position plays no part.
        if (Horizontal)
            o->SetLeft(((band ? band->GetWidth() : AreaWidth) - o->GetWidth()) / 2);
        else
            o->SetTop(((band ? band->GetHeight() : AreaHeight) - o->GetHeight()) / 2);
    }
}

} // namespace

Integer rptAlignMinimum(TrptAlignCommand Command)
{
    switch (Command) {
    case acCenterHorz:
    case acCenterVert: return 1;
    case acSpaceHorz:
    case acSpaceVert: return 3;
    default: return 2;
    }
}

bool rptAlignObjects(TrptAlignCommand Command, TList* Selected, Extended AreaWidth, Extended AreaHeight)
{
    const std::vector<TrptComponent*> objects = Components(Selected);
    if (Integer(objects.size()) < rptAlignMinimum(Command)) return false;
    switch (Command) {
    case acCenterHorz:
    case acCenterVert: CenterInBand(objects, Command == acCenterHorz, AreaWidth, AreaHeight); return true;
    case acSpaceHorz:
    case acSpaceVert: Space(objects, Command == acSpaceHorz); return true;
    default: break;
    }
    const TrptComponent* f = objects.front();
    // Starts at 1 because the reference itself stays as it is.
    for (size_t i = 1; i < objects.size(); ++i) {
        TrptComponent* o = objects[i];
        switch (Command) {
        case acAlignLefts: if (Movable(o)) o->SetLeft(f->GetLeft()); break;
        // With the reference at Left 10 and 50 wide, its right edge is 60; an object 20 wide goes
        // to Left 40.
        case acAlignRights: if (Movable(o)) o->SetLeft(f->GetLeft() + f->GetWidth() - o->GetWidth()); break;
        case acAlignHorzCenters:
            if (Movable(o)) o->SetLeft(f->GetLeft() + f->GetWidth() / 2 - o->GetWidth() / 2);
            break;
        // Tops and bottoms meet on the page even when the objects lie in different bands.
        case acAlignTops: if (Movable(o)) o->SetTop(o->GetTop() + (f->GetAbsTop() - o->GetAbsTop())); break;
        case acAlignBottoms:
            // The difference of the two bottoms on the page is added to the object's own Top. With
            // the reference's bottom at 120 and the object's at 105, a Top of 5 becomes 20.
            if (Movable(o))
                o->SetTop(o->GetTop() + (f->GetAbsTop() + f->GetHeight()) - (o->GetAbsTop() + o->GetHeight()));
            break;
        // Vertical centres go by the objects' own tops: the same offset in each band.
        case acAlignVertCenters:
            if (Movable(o)) o->SetTop(f->GetTop() + f->GetHeight() / 2 - o->GetHeight() / 2);
            break;
        case acSameWidth: if (Sizable(o)) o->SetWidth(f->GetWidth()); break;
        case acSameHeight: if (Sizable(o)) o->SetHeight(f->GetHeight()); break;
        default: break;
        }
    }
    return true;
}

void rptFitToGrid(TrptComponent* Object, Extended GX, Extended GY)
{
    // Rounds to the nearest multiple of the step: 12 on a grid of 5 is 2.4 steps and becomes 10.
    // The step is a divisor, so GX and GY must not be zero.
    auto snap = [](Extended v, Extended step) { return Extended(Round(v / step)) * step; };
    Object->SetLeft(snap(Object->GetLeft(), GX));
    Object->SetTop(snap(Object->GetTop(), GY));
    const Extended width = snap(Object->GetWidth(), GX);
    // A width of 2 on a grid of 5 rounds to 0 and is set to 5 instead.
    Object->SetWidth(width == 0 ? GX : width);
    const Extended height = snap(Object->GetHeight(), GY);
    Object->SetHeight(height == 0 ? GY : height);
}
