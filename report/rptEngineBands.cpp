// Preparing one band for output: events and data, stretching objects to their content,
// moving the objects below a grown one, the band's height, and splitting a band that does
// not fit across a column or page break.
#include "report/rptEngine.h"

#include "platform/core/Lists.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr Extended kTolerance = 0.0001;

struct Box {
    Extended left, top, right, bottom;
};

Box AbsBox(TrptComponent* obj)
{
    const Extended left = obj->GetAbsLeft();
    const Extended top = obj->GetAbsTop();
    return {left, top, left + obj->GetWidth(), top + obj->GetHeight()};
}

bool OverlapVertically(const Box& a, const Box& b)
{
    return b.top < a.bottom - kTolerance && b.bottom > a.top + kTolerance;
}

bool OverlapHorizontally(const Box& a, const Box& b)
{
    return b.left < a.right - kTolerance && b.right > a.left + kTolerance;
}

std::vector<TrptReportComponent*> ObjectsOf(TrptBand* band)
{
    std::vector<TrptReportComponent*> objects;
    for (Integer i = 0; i < band->ChildCount(); ++i)
        if (auto* obj = rptObjectAs<TrptReportComponent>(band->Child(i)))
            objects.push_back(obj);
    return objects;
}

// A dot-matrix text object's bottom frame line is printed in a text line of its own,
// below its cells.
Extended FrameLineBelow(TrptReportComponent* obj)
{
    auto* memo = rptObjectAs<TrptDMPMemoView>(obj);
    return memo && memo->GetFrame()->GetTyp().Contains(ftBottom) ? rpt1CharY : 0;
}

TrptShiftMode ShiftModeOf(TrptReportComponent* obj)
{
    auto* view = rptObjectAs<TrptView>(obj);
    return view ? view->GetShiftMode() : smAlways;
}

// Which objects move with which: Roots takes the objects with nothing above them but the
// strip (a thin line above the objects), every object the objects directly below it.
void BuildShiftTree(std::vector<TrptReportComponent*> objects, const Box& strip,
                    std::vector<TrptReportComponent*>& roots)
{
    std::stable_sort(objects.begin(), objects.end(), [](TrptReportComponent* a, TrptReportComponent* b) {
        return std::round(a->GetTop() * 100) < std::round(b->GetTop() * 100);
    });
    std::vector<Box> rects{strip};
    for (TrptReportComponent* obj : objects) {
        obj->ShiftDependents.clear();
        rects.push_back(AbsBox(obj));
    }
    auto dependents = [&](size_t i) -> std::vector<TrptReportComponent*>& {
        return i == 0 ? roots : objects[i - 1]->ShiftDependents;
    };
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Box& a = rects[i];
            const Box& b = rects[j];
            if (OverlapVertically(a, b) || !(a.top < b.top) || !OverlapHorizontally(a, b))
                continue;
            const Box span{std::max(a.left, b.left), 0, std::min(a.right, b.right), 0};
            bool blocked = false;
            for (size_t k = j - 1; k > i && !blocked; --k)
                blocked = !OverlapVertically(rects[k], a) && !OverlapVertically(rects[k], b) &&
                          OverlapHorizontally(rects[k], span);
            if (!blocked)
                dependents(i).push_back(objects[j - 1]);
        }
}

// Moves the objects below grown ones. Objects are visited top to bottom, so every object
// above one is settled before it; an object below several grown ones moves once, by the
// largest shift any of them asks for.
void ShiftAlong(std::vector<TrptReportComponent*> objects, const std::vector<TrptReportComponent*>& roots)
{
    std::stable_sort(objects.begin(), objects.end(), [](TrptReportComponent* a, TrptReportComponent* b) {
        return a->GetTop() < b->GetTop();
    });
    // The objects each one depends on (nullptr: the strip above them all).
    std::unordered_map<TrptReportComponent*, std::vector<TrptReportComponent*>> above;
    for (TrptReportComponent* obj : roots)
        above[obj].push_back(nullptr);
    for (TrptReportComponent* obj : objects)
        for (TrptReportComponent* below : obj->ShiftDependents)
            above[below].push_back(obj);
    // How far each object carries the objects below it.
    std::unordered_map<TrptReportComponent*, Extended> carried;
    for (TrptReportComponent* obj : objects) {
        auto it = above.find(obj);
        if (it == above.end())
            continue;
        const Extended top = obj->GetTop();
        Extended moved = 0;
        Extended incoming = 0;
        for (TrptReportComponent* parent : it->second) {
            const Extended amount = parent ? carried[parent] : 0;
            incoming = std::max(incoming, amount);
            if (ShiftModeOf(obj) == smWhenOverlapped && parent) {
                const Extended parentBottom = parent->GetTop() + parent->GetHeight();
                if (top < parentBottom)
                    moved = std::max(moved, parentBottom - top);
            }
        }
        switch (ShiftModeOf(obj)) {
        case smAlways:
            obj->SetTop(top + incoming);
            carried[obj] = incoming + obj->StretchDelta;
            break;
        case smDontShift: carried[obj] = incoming + obj->StretchDelta; break;
        case smWhenOverlapped:
            obj->SetTop(top + moved);
            carried[obj] = moved + obj->StretchDelta;
            break;
        }
    }
    for (TrptReportComponent* obj : objects)
        obj->StretchDelta = 0;
}

// Grows a stretchable object to its content; answers whether it grew.
bool Grow(TrptReportComponent* obj)
{
    obj->StretchDelta = 0;
    auto* stretch = rptObjectAs<TrptStretcheable>(obj);
    if (!obj->GetVisible() || !stretch || stretch->GetStretchMode() == smDontStretch)
        return false;
    const Extended h = stretch->CalcHeight();
    if (h <= stretch->GetHeight())
        return false;
    stretch->StretchDelta = h - stretch->GetHeight();
    stretch->SetHeight(h);
    return true;
}

} // namespace

void TrptEngine::PrepareBand(TrptBand* Band)
{
    TrptReport* report = GetReport();
    CurrentBand = Band;
    ComputeShiftTree(Band);
    report->CurrentObjectName = Band->GetName();
    Band->SaveBounds();
    report->DoBeforePrint(Band);

    bool stretched = false;
    bool onParent = false;
    for (Integer i = 0; i < Band->ChildCount(); ++i) {
        auto* obj = rptObjectAs<TrptReportComponent>(Band->Child(i));
        if (!obj)
            continue;
        if (auto* subreport = rptObjectAs<TrptSubreport>(obj); subreport && subreport->PrintOnParent)
            onParent = true;
        report->CurrentObjectName = obj->GetName();
        obj->SaveBounds();
        if (Band->GetVisible()) {
            report->DoBeforePrint(obj);
            if (obj->GetVisible()) {
                obj->GetData();
                report->DoNotifyEvent(obj, obj->OnAfterData);
            }
        }
        obj->StretchDelta = 0;
        if (Band->GetVisible() && Grow(obj))
            stretched = true;
    }
    if (!Band->GetVisible())
        return;
    if (stretched)
        ShiftObjects(Band);
    if (onParent)
        PrintSubreportsOnParent(Band);
    // A row crossed by vertical bands takes its cells in now: its height, its after-calc
    // event and its max-height objects count them.
    if (Band->CrossedByVertical && !OutputTarget) {
        PrepareVerticalBands(Band);
        StretchCells(Band);
    }

    // The content's bottom: the lowest object's (the first one reaching it), and a text
    // line more for a dot-matrix frame line below it.
    Extended bottom = 0;
    TrptReportComponent* lowest = nullptr;
    for (TrptReportComponent* obj : ObjectsOf(Band))
        if (obj->GetTop() + obj->GetHeight() > bottom) {
            bottom = obj->GetTop() + obj->GetHeight();
            lowest = obj;
        }
    if (lowest)
        bottom += FrameLineBelow(lowest);
    if (Band->GetStretched())
        Band->SetHeight(bottom);
    report->CurrentObjectName = Band->GetName();
    report->DoNotifyEvent(Band, Band->OnAfterCalcHeight);
    for (TrptReportComponent* obj : ObjectsOf(Band))
        if (auto* stretch = rptObjectAs<TrptStretcheable>(obj); stretch && stretch->GetStretchMode() == smMaxHeight)
            stretch->SetHeight(bottom - stretch->GetTop() - FrameLineBelow(stretch));
}

void TrptEngine::FinishBand(TrptBand* Band)
{
    TrptReport* report = GetReport();
    const std::vector<TrptReportComponent*> objects = ObjectsOf(Band);
    if (Band->GetVisible())
        for (TrptReportComponent* obj : objects) {
            report->CurrentObjectName = obj->GetName();
            report->DoAfterPrint(obj);
        }
    for (TrptReportComponent* obj : objects)
        obj->RestoreBounds();
    report->CurrentObjectName = Band->GetName();
    report->DoAfterPrint(Band);
    Band->RestoreBounds();
    if (Band->DesignObjectCount != -1) {
        while (Band->ChildCount() > Band->DesignObjectCount)
            delete Band->Child(Band->ChildCount() - 1);
        Band->DesignObjectCount = -1;
    }
}

// A thin strip just above the band across its width: whatever depends on it has nothing
// above it.
static Box StripAbove(TrptBand* Band)
{
    return {0, Band->GetTop() - 2, Band->GetWidth(), Band->GetTop() - 1};
}

void TrptEngine::ComputeShiftTree(TrptBand* Band)
{
    if (Band->ShiftDependents.empty())
        BuildShiftTree(ObjectsOf(Band), StripAbove(Band), Band->ShiftDependents);
}

// The cells each vertical record copied into a crossed row grow with their content and
// move the cells below them, as the objects of a band do; the groups are small, so their
// tree is made for each row (the copies go with the row).
void TrptEngine::StretchCells(TrptBand* Host)
{
    for (const auto& [from, to] : cellGroups_) {
        std::vector<TrptReportComponent*> cells;
        for (Integer i = from; i < to && i < Host->ChildCount(); ++i)
            if (auto* cell = rptObjectAs<TrptReportComponent>(Host->Child(i)))
                cells.push_back(cell);
        std::vector<TrptReportComponent*> roots;
        BuildShiftTree(cells, StripAbove(Host), roots);   // on the cells as they were placed
        bool grown = false;
        for (TrptReportComponent* cell : cells)
            grown = Grow(cell) || grown;
        if (grown)
            ShiftAlong(cells, roots);
    }
}

void TrptEngine::ShiftObjects(TrptBand* Band)
{
    ShiftAlong(ObjectsOf(Band), Band->ShiftDependents);
}

void TrptEngine::RepeatSuppressedValues(TrptBand* Band)
{
    bool any = false;
    for (TrptReportComponent* obj : ObjectsOf(Band))
        if (auto* memo = rptObjectAs<TrptCustomMemoView>(obj); memo && memo->GetSuppressRepeated()) {
            memo->ResetSuppressedValue();
            any = true;
        }
    // A row crossed by vertical bands is not prepared again: that would drop the cells
    // copied into it, which the vertical bands do not copy a second time.
    if (!any || Band->CrossedByVertical)
        return;
    FinishBand(Band);
    LineNumber = Band->RowNo;
    LineThroughNumber = Band->RowThroughNo;
    SecondScriptCall = true;
    try {
        PrepareBand(Band);
    } catch (...) {
        SecondScriptCall = false;
        throw;
    }
    SecondScriptCall = false;
}

void TrptEngine::SplitBand(TrptBand* Band)
{
    struct Part {
        Extended fullHeight = 0;
        Extended splitTop = 0;
    };
    const std::vector<TrptReportComponent*> all = ObjectsOf(Band);
    TList* list = Band->GetObjects();
    const std::vector<TrptComponent*> design = [&] {
        std::vector<TrptComponent*> v;
        for (Integer i = 0; i < list->Count(); ++i)
            v.push_back(static_cast<TrptComponent*>(list->Get(i)));
        return v;
    }();
    std::vector<TrptReportComponent*> pending;
    std::unordered_map<TrptReportComponent*, Part> parts;
    for (TrptReportComponent* obj : all) {
        if (!dynamic_cast<TrptSubreport*>(obj))
            pending.push_back(obj);
        if (auto* stretch = dynamic_cast<TrptStretcheable*>(obj)) {
            stretch->BeginSplit();
            parts[obj].fullHeight = obj->GetHeight();
        }
    }
    list->Clear();
    const size_t initialPending = pending.size();
    bool cut = false;
    bool firstPart = true;
    Extended free = FreeSpace();
    const Extended pageRoom = PageHeight - BottomBandsHeight();

    try {
        while (!pending.empty()) {
            std::vector<TrptReportComponent*> shifted;
            std::unordered_map<TrptReportComponent*, Extended> passTops;
            for (TrptReportComponent* obj : pending)
                passTops[obj] = obj->GetTop();
            // Objects that are pending, below Obj and beside it move down with it.
            // Where a pending object stands in the next part: up by the free space of
            // this one; a stretchable object back at its own top while nothing was cut
            // or completed.
            auto nextTop = [&](TrptReportComponent* obj) {
                Extended top = obj->GetTop() - free;
                auto it = parts.find(obj);
                if (it != parts.end() && !cut && pending.size() == initialPending)
                    top = it->second.splitTop;
                return std::max(top, Extended(0));
            };
            auto shiftBelow = [&](TrptReportComponent* obj, Extended amount) {
                const Extended bottom = obj->GetTop() + obj->GetHeight();
                for (TrptReportComponent* other : pending) {
                    if (other == obj || std::find(shifted.begin(), shifted.end(), other) != shifted.end())
                        continue;
                    const bool beside = other->GetLeft() >= obj->GetLeft() + obj->GetWidth() ||
                                        obj->GetLeft() >= other->GetLeft() + other->GetWidth();
                    if (other->GetTop() >= bottom && !beside) {
                        other->SetTop(other->GetTop() + amount);
                        shifted.push_back(other);
                    }
                }
            };
            for (size_t i = 0; i < pending.size();) {
                TrptReportComponent* obj = pending[i];
                auto* stretch = dynamic_cast<TrptStretcheable*>(obj);
                if (obj->GetTop() + obj->GetHeight() <= free + kTolerance) {
                    list->Add(obj);
                    pending.erase(pending.begin() + Integer(i));
                    if (stretch)
                        stretch->FillPart();
                    continue;
                }
                if (stretch) {
                    Part& part = parts[obj];
                    part.splitTop = obj->GetTop();
                    if (obj->GetTop() < free) {
                        obj->SetHeight(free - obj->GetTop());
                        const Extended spare = stretch->FillPart();
                        if (std::fabs(spare - obj->GetHeight()) < kTolerance) {
                            obj->SetTop(free);
                            shiftBelow(obj, spare);
                            obj->SetHeight(part.fullHeight);
                        } else {
                            shiftBelow(obj, spare);
                            list->Add(obj);
                            part.fullHeight = part.fullHeight - obj->GetHeight() + spare;
                            cut = true;
                        }
                    }
                } else if (obj->GetHeight() > pageRoom) {
                    // Taller than any page: output once, clipped by the page.
                    list->Add(obj);
                    pending.erase(pending.begin() + Integer(i));
                    continue;
                } else if (obj->GetTop() < free) {
                    shiftBelow(obj, free - obj->GetTop());
                    obj->SetTop(free);
                }
                ++i;
            }
            // On a fresh column or page nothing fitted. An empty part moves what is
            // pending up to the next one; when that brings no object higher, the first
            // pending object can never fit: it is output whole (clipped) where it stood,
            // and the split goes on.
            const bool progress = std::any_of(pending.begin(), pending.end(), [&](TrptReportComponent* obj) {
                return nextTop(obj) < passTops[obj] - kTolerance;
            });
            if (list->Count() == 0 && !firstPart && !pending.empty() && !progress) {
                for (TrptReportComponent* obj : pending)
                    obj->SetTop(passTops[obj]);
                TrptReportComponent* obj = pending.front();
                if (auto* stretch = dynamic_cast<TrptStretcheable*>(obj)) {
                    obj->SetHeight(parts[obj].fullHeight);
                    stretch->FillPart();
                }
                list->Add(obj);
                pending.erase(pending.begin());
            }
            firstPart = false;

            // The height of this part; the last part lets bottom-aligned and max-height
            // objects reach its bottom.
            Extended height = 0;
            for (Integer i = 0; i < list->Count(); ++i) {
                auto* obj = static_cast<TrptComponent*>(list->Get(i));
                height = std::max(height, obj->GetTop() + obj->GetHeight());
            }
            Band->SetHeight(height);
            if (pending.empty())
                for (Integer i = 0; i < list->Count(); ++i) {
                    auto* obj = static_cast<TrptComponent*>(list->Get(i));
                    TrptAlign align = baNone;
                    if (obj->GetAlignment(align) && align == baBottom)
                        obj->SetTop(height - obj->GetHeight());
                    else if (auto* s = dynamic_cast<TrptStretcheable*>(obj); s && s->GetStretchMode() == smMaxHeight)
                        s->SetHeight(height - s->GetTop());
                }

            // Output of the part; what is pending moves up to the top of the next one.
            Band->SetLeft(CurX);
            Band->SetTop(CurY);
            PreviewPages->OutputObject(Band);
            CurY += Band->GetHeight();
            CurrentBand = Band;
            if (!pending.empty())
                NewColumn();
            list->Clear();
            for (TrptReportComponent* obj : pending) {
                obj->SetTop(nextTop(obj));
                auto it = parts.find(obj);
                if (it != parts.end())
                    obj->SetHeight(it->second.fullHeight);
            }
            free = FreeSpace();
        }
    } catch (...) {
        list->Clear();
        for (TrptComponent* obj : design)
            list->Add(obj);
        throw;
    }
    list->Clear();
    for (TrptComponent* obj : design)
        list->Add(obj);
}
