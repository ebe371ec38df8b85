// The surface's state, its setters, the selection, the keyboard, deletion and groups.
#include "designer/surface/rptDesignSurface.h"

#include "designer/DesignerResources.h"
#include "designer/surface/rptBandLayout.h"
#include "designer/surface/rptGuides.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Lists.h"
#include "platform/ui/WinApi.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptFrame.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <cmath>
#include <vector>

namespace {

// Stands in for infinity in page coordinates: the open ends of the search strips, the starting
// values of a growing box, and the distance a neighbour must beat to be chosen.
constexpr Extended far = 1e10;

// The rectangles overlap (touching edges do not count).
bool Overlaps(const TrptFloatRect& A, const TrptFloatRect& B)
{
    // All four comparisons are strict, so boxes 0..100 and 100..200 do not overlap, while a line
    // of zero width at 50 still overlaps 0..100.
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

} // namespace

// The aligner receives this before the members declared after guides_, such as scale_ and
// gridType_, are initialised, so its constructor cannot read them.
TrptDesignSurface::TrptDesignSurface() : guides_(std::make_unique<TrptGuideAligner>(this)) {}

// Defined here because the header only forward-declares TrptGuideAligner, and unique_ptr needs the
// complete type to delete it.
TrptDesignSurface::~TrptDesignSurface() = default;

// ---- setters --------------------------------------------------------------------------

void TrptDesignSurface::UpdateBandCaptionHeight()
{
    bandCaptionHeight_ = rptBandCaptionHeightFor(gridType_, bandCaptionHeight_);
    // Hidden captions take no room in the layout. The height is one of the settings AdjustBands
    // passes on, so both callers lay the bands out again after this.
    if (!showBandCaptions_)
        bandCaptionHeight_ = 0;
}

TSize TrptDesignSurface::PaperSize() const
{
    return TSize{Integer(Round(pageWidth_ * scale_)), Integer(Round(pageHeight_ * scale_))};
}

TRect TrptDesignSurface::SurfaceBounds() const
{
    const TSize paper = PaperSize();
    const Integer left = Integer(Round(margins_.Left * scale_));
    const Integer top = Integer(Round(margins_.Top * scale_));
    // The surface comes out one page pixel wider than the printable area. With a page of 794,
    // margins of 38 on both sides and scale 1, the left edge is 38 and the width 794 - 75 = 719,
    // where the margins alone would leave 718. The height follows the same rule.
    const Integer width = paper.cx - Integer(Round((margins_.Left + margins_.Right - 1) * scale_));
    const Integer height = paper.cy - Integer(Round((margins_.Top + margins_.Bottom - 1) * scale_));
    return Bounds(left, top, width, height);
}

void TrptDesignSurface::SetScale(Extended Value)
{
    scale_ = Value;
    // The scale is stored first, since PaperSize and SurfaceBounds compute from it when the view
    // asks for the new layout.
    if (view_)
        view_->LayoutChanged();
}

void TrptDesignSurface::SetPageDimensions(Integer PageWidth, Integer PageHeight, const TRect& Margins)
{
    pageWidth_ = PageWidth;
    pageHeight_ = PageHeight;
    margins_ = Margins;
    // Passing the same scale again is the way to make the view lay out paper and surface; the page
    // size and margins must be stored by then.
    SetScale(scale_);
    AdjustBands(true);
}

void TrptDesignSurface::SetGridType(Byte Value)
{
    gridType_ = Value;
    // Comes before AdjustBands, which hands both the grid type and the caption height to the
    // layout.
    UpdateBandCaptionHeight();
    if (SelectedObjects && SelectedObjects->Count() > 0)
        MouseMove({}, 0, 0);
    AdjustBands(true);
    Invalidate();
}

void TrptDesignSurface::SetShowBandCaptions(bool Value)
{
    showBandCaptions_ = Value;
    UpdateBandCaptionHeight();
    AdjustBands(true);
    Invalidate();
}

void TrptDesignSurface::SetShowGrid(bool Value)
{
    showGrid_ = Value;
    Invalidate();
}

void TrptDesignSurface::SetShowGuides(bool Value)
{
    showGuides_ = Value;
    Invalidate();
}

// With guides hidden the delta passes through unchanged. Skip is left alone here, so only an
// override can abandon a move.
void TrptDesignSurface::AlignDelta(Extended& Dx, Extended& Dy, bool& /*Skip*/)
{
    if (showGuides_)
        guides_->AlignDelta(Dx, Dy);
}

void TrptDesignSurface::SetWorkspaceColor(TColor Value)
{
    workspaceColor_ = Value;
    if (view_)
        view_->PaperColorChanged();
}

// ---- small services -------------------------------------------------------------------

void TrptDesignSurface::Repaint()
{
    if (view_)
        view_->RepaintSurface();
}

void TrptDesignSurface::Invalidate()
{
    if (view_)
        view_->InvalidateSurface();
}

TSize TrptDesignSurface::ClientSize() const
{
    return view_ ? view_->SurfaceSize() : TSize{SurfaceBounds().Width(), SurfaceBounds().Height()};
}

void TrptDesignSurface::SetCursor(TCursor Cursor)
{
    if (view_)
        view_->SetSurfaceCursor(Cursor);
}

void TrptDesignSurface::ReportPosition(const TrptFloatRect& Rect)
{
    if (OnPositionInfo)
        OnPositionInfo(Sender, Rect);
}

void TrptDesignSurface::ReportSelection()
{
    if (SelectedCount() > 0) {
        ReportPosition(GetSelectionBounds());
        return;
    }
    // The pointer comes in client pixels and is reported in page pixels: at scale 2 a pointer at
    // 300 is reported as 150, with zero width and height. Without a view the point is the origin.
    const TPoint p = view_ ? view_->PointerPosition() : TPoint{0, 0};
    ReportPosition(MakeFloatRect(p.X / scale_, p.Y / scale_, 0, 0));
}

// Indexes the raw list, which may hold just the page. Loops therefore run up to SelectedCount,
// which is 0 in that case.
TrptComponent* TrptDesignSurface::Selected(Integer Index) const
{
    return rptListObject(SelectedObjects, Index);
}

bool TrptDesignSurface::IsSelected(TrptComponent* Obj) const
{
    return SelectedObjects->IndexOf(Obj) >= 0;
}

// Changes only the list. Callers follow it with SelectionChanged, which completes groups, tells
// the window and repaints.
void TrptDesignSurface::SelectOnly(TrptComponent* Obj)
{
    SelectedObjects->Clear();
    SelectedObjects->Add(Obj);
}

bool TrptDesignSurface::IsPageOrReport(TrptComponent* Obj) const
{
    return Obj == Page || dynamic_cast<TrptReport*>(Obj);
}

// ---- operations -----------------------------------------------------------------------

void TrptDesignSurface::LockInput()
{
    inputLocked_ = true;
    insertState_ = isNone;
    mouseMode_ = mmIdle;
    ForgetObjects();
    Invalidate();
}

// Clears the surface's own pointers to report objects but leaves the two shared lists as they are.
// A descendant that keeps further pointers overrides this to drop them as well.
void TrptDesignSurface::ForgetObjects()
{
    sizedBand_ = nullptr;
    editedMemo_ = nullptr;
}

void TrptDesignSurface::UnlockInput()
{
    inputLocked_ = false;
    Invalidate();
}

void TrptDesignSurface::RefreshView()
{
    Invalidate();
    ReportSelection();
}

void TrptDesignSurface::AdjustBands(bool Reparent)
{
    // The setters can run before the window has supplied its lists; there is nothing to lay out
    // then.
    if (!Objects)
        return;
    TrptBandLayoutSettings settings;
    settings.GridType = gridType_;
    settings.GridY = GridY;
    settings.BandCaptionHeight = bandCaptionHeight_;
    settings.BandsGap = BandsGap;
    settings.FreeBands = FreeBands;
    // The layout call stands before the test of view_ so that bands are laid out without a window
    // too; swapping the operands would skip the layout there.
    if (rptAdjustBands(Objects, Page, settings, Reparent) && view_)
        view_->BringSurfaceToFront();
}

Integer TrptDesignSurface::SelectedCount() const
{
    if (!SelectedObjects)
        return 0;
    const Integer n = SelectedObjects->Count();
    // Only a lone page or report counts as nothing. If the page shares the list with one other
    // object, the answer is 2.
    return n == 1 && IsPageOrReport(Selected(0)) ? 0 : n;
}

void TrptDesignSurface::SelectionChanged()
{
    const Integer n = SelectedCount();
    // The count is taken before the loop adds anything. Added members go to the end of the list
    // and need no visit, because the pass that added them has already collected their whole group.
    // The IsSelected test keeps an object from entering twice when several members of one group
    // were selected.
    for (Integer i = 0; i < n; ++i) {
        auto* obj = dynamic_cast<TrptReportComponent*>(Selected(i));
        if (!obj || obj->GetGroupIndex() == 0)
            continue;
        for (Integer j = 0; j < Objects->Count(); ++j) {
            auto* member = dynamic_cast<TrptReportComponent*>(rptListObject(Objects, j));
            if (member && member->GetGroupIndex() == obj->GetGroupIndex() && !IsSelected(member))
                SelectedObjects->Add(member);
        }
    }
    if (OnSelectChange)
        OnSelectChange(Sender);
    Repaint();
}

TrptFloatRect TrptDesignSurface::AbsSelectionBox() const
{
    // The box starts inside out so that the first object sets all four edges. Objects spanning
    // 10..60 and 40..100 give 10..100. An empty selection returns the inverted box unchanged.
    TrptFloatRect box = MakeFloatRect(far, far, -far, -far);
    for (Integer i = 0; i < SelectedCount(); ++i) {
        TrptComponent* obj = Selected(i);
        const Extended l = obj->GetAbsLeft(), t = obj->GetAbsTop();
        box.Left = std::fmin(box.Left, l);
        box.Top = std::fmin(box.Top, t);
        box.Right = std::fmax(box.Right, l + obj->GetWidth());
        box.Bottom = std::fmax(box.Bottom, t + obj->GetHeight());
    }
    return box;
}

TrptFloatRect TrptDesignSurface::GetSelectionBounds() const
{
    // A single object is reported in its own coordinates, several in absolute ones. With nothing
    // selected the width would come out as -2e10, which is why ReportSelection checks the count
    // first.
    if (SelectedCount() == 1) {
        TrptComponent* obj = Selected(0);
        return MakeFloatRect(obj->GetLeft(), obj->GetTop(), obj->GetWidth(), obj->GetHeight());
    }
    const TrptFloatRect box = AbsSelectionBox();
    return MakeFloatRect(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
}

TrptComponent* TrptDesignSurface::FindCornerObject() const
{
    TrptComponent* corner = nullptr;
    Extended right = -INFINITY, bottom = -INFINITY;
    for (Integer i = 0; i < SelectedCount(); ++i) {
        TrptComponent* obj = Selected(i);
        const Extended r = obj->GetAbsLeft() + obj->GetWidth(), b = obj->GetAbsTop() + obj->GetHeight();
        // The bottom edge matters only when right edges are exactly equal: of two objects ending
        // at 200, with bottoms at 50 and 80, the second wins. If both edges tie, the one selected
        // earlier stays.
        if (r > right || (r == right && b > bottom)) {
            corner = obj;
            right = r;
            bottom = b;
        }
    }
    return corner;
}

void TrptDesignSurface::NotifyModified()
{
    if (!objectsModified_)
        return;
    // The flag is cleared before the event, so a change the handler makes is kept for the next
    // call, and a nested call does not fire the event again for the same change.
    objectsModified_ = false;
    if (OnModified)
        OnModified(Sender);
}

void TrptDesignSurface::DeleteObjects()
{
    const Integer n = SelectedCount();
    if (n == 0)
        return;
    // An object of the ancestor report refuses the whole deletion before anything goes.
    for (Integer i = 0; i < n; ++i) {
        TrptComponent* obj = Selected(i);
        // Objects with rfDontDelete are going to stay anyway, so they do not cause a refusal even
        // when they come from the ancestor.
        if (!obj->GetRestrictions().Contains(rfDontDelete) && obj->IsAncestor())
            throw Exception("Could not delete " + obj->GetName() + ", it was introduced in the ancestor report");
    }
    // The snapshot is dropped before the first object is freed, and only once the deletion can no
    // longer be refused.
    guides_->ClearSnapshot();
    Integer i = 0;
    // The index advances only past objects that stay. A deleted object leaves the list, and the
    // next one moves into its place.
    while (i < SelectedObjects->Count()) {
        TrptComponent* obj = Selected(i);
        if (obj->GetRestrictions().Contains(rfDontDelete) || IsPageOrReport(obj)) {
            ++i;
            continue;
        }
        // The object goes with all of its descendants; none may stay behind in the lists.
        TList* all = obj->GetAllObjects();
        std::vector<TrptComponent*> gone;
        for (Integer k = 0; k < all->Count(); ++k)
            gone.push_back(rptListObject(all, k));
        gone.push_back(obj);
        for (TrptComponent* g : gone) {
            SelectedObjects->Remove(g);
            Objects->Remove(g);
            if (g == editedMemo_)
                editedMemo_ = nullptr;
            if (g == sizedBand_)
                sizedBand_ = nullptr;
        }
        // Only obj is deleted here. When a band and a memo on it are both selected, the memo has
        // already left the selection along with the band, so the loop does not come to a freed
        // object.
        delete obj;
    }
    // The selection list is not left empty; the page stands in, and SelectedCount reports that as
    // 0.
    if (SelectedObjects->Count() == 0)
        SelectedObjects->Add(Page);
    AdjustBands(true);
    objectsModified_ = true;
    // Deletion reports the change at once, since it can be called without a key press whose
    // release would do so.
    NotifyModified();
    SelectionChanged();
}

void TrptDesignSurface::EditObject()
{
    // Tests the raw list rather than SelectedCount, so a page selected alone can also be sent for
    // editing.
    if (SelectedObjects && SelectedObjects->Count() == 1 && OnEditRequest)
        OnEditRequest(Sender);
}

void TrptDesignSurface::StartInsertion(TClass ClassRef, Word Flags, Extended Width, Extended Height)
{
    insertClass_ = ClassRef;
    // Right and Bottom of insertRect_ hold a width and a height, not edges.
    insertRect_.Right = Width;
    insertRect_.Bottom = Height;
    defaultInsertSize_ = MakeFloatPoint(Width, Height);
    insertFlags_ = Flags;
    insertState_ = isInserting;
    // A nil class ends insertion mode. No cursor is set and no snapshot is taken on this path.
    if (!ClassRef) {
        insertState_ = isNone;
        mouseMode_ = mmIdle;
        return;
    }
    if (ClassRef->InheritsFrom(TrptCustomLineView::StaticClass())) {
        SetCursor(crPencil);
        mouseMode_ = mmInsertLine;
    } else {
        SetCursor(crCross);
        mouseMode_ = mmInsertRect;
    }
    // Needs mouseMode_ to be set already, because lines and rectangles are parked at different
    // distances.
    ParkInsertPoint();
    guides_->SnapshotObjects();
}

void TrptDesignSurface::ParkInsertPoint()
{
    // With a GridX of 8, a line's point waits at -8, or at -4 on the character grid, just outside
    // the top-left corner. A rectangle waits at -8000, far enough out that its preview does not
    // reach the page.
    if (mouseMode_ == mmInsertLine) {
        const Extended k = gridType_ == gtCharacters ? 0.5 : 1;
        insertRect_.Left = -GridX * k;
        insertRect_.Top = -GridY * k;
    } else {
        insertRect_.Left = -1000 * GridX;
        insertRect_.Top = -1000 * GridY;
    }
}

void TrptDesignSurface::GroupSelection()
{
    const Integer n = SelectedCount();
    // The selection leaves its old groups first, so a number used only by these objects becomes
    // free again.
    for (Integer i = 0; i < n; ++i)
        Selected(i)->SetGroupIndex(0);
    Integer g = 1;
    // Each pass looks for an object already using g and tries the next number if there is one.
    // With groups 1 and 3 in use elsewhere the selection gets 2.
    for (bool taken = true; taken; ) {
        taken = false;
        for (Integer i = 0; i < Objects->Count() && !taken; ++i)
            taken = rptListObject(Objects, i)->GetGroupIndex() == g;
        if (taken)
            ++g;
    }
    for (Integer i = 0; i < n; ++i)
        Selected(i)->SetGroupIndex(g);
}

void TrptDesignSurface::UngroupSelection()
{
    for (Integer i = 0; i < SelectedCount(); ++i)
        Selected(i)->SetGroupIndex(0);
}

// ---- keyboard -------------------------------------------------------------------------

void TrptDesignSurface::KeyDown(Word& Key, TShiftState Shift)
{
    if (inputLocked_)
        return;
    // Hover runs from the key press so that Alt takes effect under a resting pointer, without
    // waiting for a mouse move.
    if (Shift.Contains(ssAlt)) {
        const TPoint p = view_ ? view_->PointerPosition() : TPoint{0, 0};
        Hover(Shift, p.X, p.Y);
    }
    Integer dx = 0, dy = 0;
    switch (Key) {
    case VK_TAB: SelectNextObject(); return;
    case VK_RETURN: EditObject(); return;
    case VK_DELETE: DeleteObjects(); return;
    case VK_LEFT: dx = -1; break;
    case VK_UP: dy = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_DOWN: dy = 1; break;
    default: return;
    }
    // Ctrl wins over Shift, and Shift over Alt. Ctrl with Shift therefore still moves the
    // selection, and ShiftSelection reads Shift as a request for whole grid steps.
    if (Shift.Contains(ssCtrl))
        ShiftSelection(dx, dy, Shift);
    else if (Shift.Contains(ssShift))
        ResizeSelection(dx, dy);
    else if (Shift.Contains(ssAlt))
        MoveToNeighbour(dx, dy);
    else
        SelectNearest(dx, dy);
}

void TrptDesignSurface::KeyUp(Word& /*Key*/, TShiftState /*Shift*/)
{
    // The arrow operations only set the modified flag, so holding a key down moves an object many
    // times but fires OnModified once, on release.
    NotifyModified();
}

void TrptDesignSurface::ShiftSelection(Integer Dx, Integer Dy, TShiftState Shift)
{
    const Integer n = SelectedCount();
    if (n == 0)
        return;
    // With a GridX of 3.77953, Ctrl and Right move by 1 page pixel, and by 3.77953 with Shift
    // added. On the character grid each step is a whole cell, so objects are not moved by part of
    // one.
    const bool byGrid = Shift.Contains(ssShift) || gridType_ == gtCharacters;
    const Extended sx = byGrid ? Dx * GridX : Dx, sy = byGrid ? Dy * GridY : Dy;
    for (Integer i = 0; i < n; ++i) {
        TrptComponent* obj = Selected(i);
        obj->SetLeft(obj->GetLeft() + sx);
        obj->SetTop(obj->GetTop() + sy);
    }
    objectsModified_ = true;
    ReportPosition(GetSelectionBounds());
    Repaint();
}

void TrptDesignSurface::ResizeSelection(Integer Dx, Integer Dy)
{
    const Integer n = SelectedCount();
    if (n == 0)
        return;
    for (Integer i = 0; i < n; ++i) {
        TrptComponent* obj = Selected(i);
        obj->SetWidth(obj->GetWidth() + Dx * GridX);
        // A step that would make the size negative is taken back; zero is allowed. A width of 5
        // with a grid of 3.77953 shrinks to 1.22047, and the next step is undone. Width and height
        // are checked separately for each object.
        if (obj->GetWidth() < 0)
            obj->SetWidth(obj->GetWidth() - Dx * GridX);
        obj->SetHeight(obj->GetHeight() + Dy * GridY);
        if (obj->GetHeight() < 0)
            obj->SetHeight(obj->GetHeight() - Dy * GridY);
    }
    objectsModified_ = true;
    ReportPosition(GetSelectionBounds());
    Repaint();
}

namespace {

// A candidate of the keyboard's search for a neighbour in direction (Dx, Dy) of S: its
// primary distance, whether it lies in the strip in front of S, and the two gaps.
struct Neighbour {
    bool inStrip = false;
    // The wider region beyond the strip; SelectNearest falls back on it, MoveToNeighbour does not.
    bool inHalfPlane = false;
    // Measured between the same edges of both boxes, left to left when searching right, and not
    // across the gap between them.
    Extended primary = 0;
    // The gaps lie between facing edges; a negative one means the boxes overlap on that axis.
    Extended gx = 0;
    Extended gy = 0;
};

// Take S at 100..150 by 20..40, C at 200..260 by 30..50, and a search to the right. The strip runs
// from 100 rightwards between 20 and 40, so C is in it. The primary distance is 200 - 100 = 100,
// gx is 200 - 150 = 50, and gy is 30 - 40 = -10, as the rows overlap.
Neighbour Measure(const TrptFloatRect& S, const TrptFloatRect& C, Integer Dx, Integer Dy)
{
    Neighbour n;
    TrptFloatRect strip, half;
    if (Dx > 0) {
        strip = MakeFloatRect(S.Left, S.Top, far, S.Bottom);
        half = MakeFloatRect(S.Left, 0, far, far);
        n.primary = C.Left - S.Left;
        n.gx = C.Left - S.Right;
    } else if (Dx < 0) {
        strip = MakeFloatRect(-far, S.Top, S.Right, S.Bottom);
        half = MakeFloatRect(0, 0, S.Right, far);
        n.primary = S.Right - C.Right;
        n.gx = S.Left - C.Right;
    } else if (Dy > 0) {
        strip = MakeFloatRect(S.Left, S.Top, S.Right, far);
        half = MakeFloatRect(0, S.Top, far, far);
        n.primary = C.Top - S.Top;
        n.gy = C.Top - S.Bottom;
    } else {
        strip = MakeFloatRect(S.Left, -far, S.Right, S.Bottom);
        half = MakeFloatRect(0, 0, far, S.Bottom);
        n.primary = S.Bottom - C.Bottom;
        n.gy = S.Top - C.Bottom;
    }
    // The gap across the direction depends on which side C starts. For S at 20..40, a C at 0..10
    // is 10 away and a C starting at 60 is 20 away.
    if (Dx != 0)
        n.gy = C.Top <= S.Top ? S.Top - C.Bottom : C.Top - S.Bottom;
    else
        n.gx = C.Left <= S.Left ? S.Left - C.Right : C.Left - S.Right;
    n.inStrip = Overlaps(C, strip);
    n.inHalfPlane = Overlaps(C, half);
    return n;
}

// Only a TrptView has a frame to ask; any other object answers false.
bool HasLine(TrptComponent* Obj, TrptFrameType Side)
{
    auto* view = dynamic_cast<TrptView*>(Obj);
    return view && view->GetFrame()->GetTyp().Contains(Side);
}

} // namespace

void TrptDesignSurface::SelectNearest(Integer Dx, Integer Dy)
{
    if (SelectedCount() != 1)
        return;
    TrptComponent* selected = Selected(0);
    const TrptFloatRect S = rptOrderedBox(selected);
    const TSize size = ClientSize();
    TrptComponent* best = nullptr;
    Extended bestP = far;
    for (Integer i = 0; i < Objects->Count(); ++i) {
        TrptComponent* c = rptListObject(Objects, i);
        // Bands are passed over: the band under the selected object would otherwise lie in the
        // strip in every direction.
        if (c == selected || !dynamic_cast<TrptReportComponent*>(c) || dynamic_cast<TrptBand*>(c))
            continue;
        Neighbour n = Measure(S, rptOrderedBox(c), Dx, Dy);
        if (!n.inStrip) {
            // Outside the strip a candidate must lie at least as far along the direction as across
            // it. With gx 20 and gy 50 it is refused for Right but can be found by Down. Boxes
            // that just touch at a corner are refused because their distance of 0 would beat the
            // others.
            if (!n.inHalfPlane || (Dx != 0 && n.gx < n.gy) || (Dy != 0 && n.gy < n.gx) || (n.gx == 0 && n.gy == 0))
                continue;
            // The factor puts objects outside the strip behind those in it. Gaps of 40 and 30 give
            // a distance of 50, which on a client area of 800 by 600 becomes 70000, so an object
            // 700 away in the strip still wins.
            n.primary = std::sqrt(n.gx * n.gx + n.gy * n.gy) * (size.cx + size.cy);
        }
        // The strict comparison keeps the earlier object of the list when two are equally far.
        if (n.primary < bestP) {
            best = c;
            bestP = n.primary;
        }
    }
    if (!best)
        return;
    SelectOnly(best);
    ReportPosition(GetSelectionBounds());
    SelectionChanged();
}

void TrptDesignSurface::MoveToNeighbour(Integer Dx, Integer Dy)
{
    if (SelectedCount() != 1)
        return;
    TrptComponent* moved = Selected(0);
    const TrptFloatRect S = rptOrderedBox(moved);
    TrptComponent* best = nullptr;
    Extended bestP = far;
    for (Integer i = 0; i < Objects->Count(); ++i) {
        TrptComponent* c = rptListObject(Objects, i);
        if (c == moved || !dynamic_cast<TrptReportComponent*>(c) || dynamic_cast<TrptBand*>(c))
            continue;
        const Neighbour n = Measure(S, rptOrderedBox(c), Dx, Dy);
        // Only the strip counts here, as the object moves along one axis and would pass beside
        // anything outside it.
        if (n.inStrip && n.primary < bestP) {
            best = c;
            bestP = n.primary;
        }
    }
    if (!best)
        return;
    // Two dot-matrix texts keep one character cell apart where a frame line would touch.
    const bool cells = dynamic_cast<TrptDMPMemoView*>(moved) && dynamic_cast<TrptDMPMemoView*>(best);
    // The argument own is the side of the moved object that faces the neighbour, and other is the
    // neighbour's side facing back. A line on either one is enough to ask for the cell.
    auto gap = [&](TrptFrameType own, TrptFrameType other, Extended cell) {
        return cells && (HasLine(moved, own) || HasLine(best, other)) ? cell : 0.0;
    };
    // The object ends up flush against its neighbour. With a width of 50 and a neighbour at 200 it
    // goes to 150, or one rpt1CharX further left when the gap applies.
    if (Dx > 0)
        moved->SetLeft(best->GetLeft() - moved->GetWidth() - gap(ftRight, ftLeft, rpt1CharX));
    else if (Dx < 0)
        moved->SetLeft(best->GetLeft() + best->GetWidth() + gap(ftLeft, ftRight, rpt1CharX));
    else if (Dy > 0)
        moved->SetTop(best->GetTop() - moved->GetHeight() - gap(ftBottom, ftTop, rpt1CharY));
    else
        moved->SetTop(best->GetTop() + best->GetHeight() + gap(ftTop, ftBottom, rpt1CharY));
    objectsModified_ = true;
    ReportPosition(GetSelectionBounds());
    Repaint();
}

void TrptDesignSurface::SelectNextObject()
{
    if (SelectedCount() != 1)
        return;
    TrptComponent* obj = Selected(0);
    // From a band the selection steps to its first child, and from there it circles among the
    // siblings without returning to the band. An empty band stays selected.
    if (dynamic_cast<TrptBand*>(obj)) {
        if (obj->ChildCount() > 0)
            SelectOnly(obj->Child(0));
    } else if (dynamic_cast<TrptView*>(obj) && obj->GetParent()) {
        TrptComponent* parent = obj->GetParent();
        const Integer i = parent->GetObjects()->IndexOf(obj);
        // The remainder wraps the last sibling to the first: index 2 of 3 gives 0. An only child
        // selects itself again.
        SelectOnly(parent->Child((i + 1) % parent->ChildCount()));
    }
    ReportPosition(GetSelectionBounds());
    SelectionChanged();
}
