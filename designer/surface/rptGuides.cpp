#include "designer/surface/rptGuides.h"

#include "designer/surface/rptBandLayout.h"
#include "designer/surface/rptDesignSurface.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Graphics.h"
#include "report/rptBands.h"
#include "report/rptPages.h"
#include "report/rptUtils.h"

#include <cmath>

namespace {

constexpr Extended snapDistance = 6;
constexpr Extended coincidence = 0.001;
constexpr TColor clGuide = TColor(0xFFCC00);

void ReadGuides(TStrings* List, std::vector<Extended>& Values)
{
    Values.clear();
    for (Integer i = 0; i < List->Count(); ++i)
        Values.push_back(StrToFloatAnySeparator(List->Get(i)));
}

bool Inserting(TrptMouseMode Mode)
{
    return Mode == mmInsertRect || Mode == mmInsertLine;
}

} // namespace

void TrptVirtualGuides::Add(Extended X1, Extended Y1, Extended X2, Extended Y2)
{
    auto* item = static_cast<TrptGuideItem*>(TCollection::Add());
    item->X1 = X1;
    item->Y1 = Y1;
    item->X2 = X2;
    item->Y2 = Y2;
}

TrptGuideAligner::TrptGuideAligner(TrptDesignSurface* Surface)
    : surface_(Surface), guides_(std::make_unique<TrptVirtualGuides>())
{
}

TrptGuideAligner::~TrptGuideAligner() = default;

void TrptGuideAligner::SnapshotObjects()
{
    snapshot_.clear();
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

void TrptGuideAligner::AddVertAlignGuides(TrptComponent* Obj, Extended Y, Extended X, Extended Dx)
{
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
    for (TrptComponent* o : snapshot_) {
        if (o == Obj)
            continue;
        const Extended left = o->GetAbsLeft(), top = o->GetAbsTop(), bottom = top + o->GetHeight();
        if (std::fabs(Y + Dy - top) < coincidence)
            guides_->Add(X, top, left, top);
        if (std::fabs(Y + Dy - bottom) < coincidence)
            guides_->Add(X, bottom, left, bottom);
    }
}

void TrptGuideAligner::AlignDelta(Extended& Dx, Extended& Dy)
{
    guides_->Clear();
    ReadPageGuides();
    const TrptMouseMode mode = surface_->GetMouseMode();
    const bool held = surface_->GetButtonDown();
    if (mode == mmBandSize && held) {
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
            Canvas->MoveTo(Integer(Round(g->X1 * s)), Integer(Round(g->Y1 * s)));
            Canvas->LineTo(Integer(Round(g->X2 * s)), Integer(Round(g->Y2 * s)));
        }
    }
    guides_->Clear();
}
