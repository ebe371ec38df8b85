// The surface's mouse: the press that chooses a gesture, the hover that offers one, the
// dragging branches that run it (moving, sizing, band edges, group scaling, rubber band,
// insertion, containers) with their grid snapping, and the release that ends it.
#include "designer/surface/rptDesignSurface.h"

#include "designer/surface/rptBandLayout.h"
#include "designer/surface/rptGuides.h"
#include "platform/core/Lists.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptShapeView.h"
#include "report/rptView.h"

#include <cmath>

namespace {

bool IsContainer(TrptComponent* Obj)
{
    return Obj->ObjectStyle.Contains(osContainer);
}

// Order counts too: the same objects in another sequence are a difference. The result decides
// whether a press or release only repaints or reports a changed selection.
bool SameLists(const TList& A, const TList& B)
{
    if (A.Count() != B.Count())
        return false;
    for (Integer i = 0; i < A.Count(); ++i)
        if (A.Get(i) != B.Get(i))
            return false;
    return true;
}

// An inherited view may not leave its band vertically.
bool OutOfBand(TrptComponent* Obj, Extended Top)
{
    // Only the top is tested, against 0 and the band's height, so the lower end of the view may
    // hang out of the band. The 0.0001 lets through float residue from repeated small steps.
    return Obj->IsAncestor() && dynamic_cast<TrptView*>(Obj) && Obj->GetParent() &&
           (Top < -0.0001 || Top > Obj->GetParent()->GetHeight());
}

TrptFloatRect OwnBounds(TrptComponent* Obj)
{
    // The rectangle's Right and Bottom carry width and height here, which is the order SetBounds
    // takes when DragSize puts them back.
    return MakeFloatRect(Obj->GetLeft(), Obj->GetTop(), Obj->GetWidth(), Obj->GetHeight());
}

} // namespace

// ---- press ----------------------------------------------------------------------------

void TrptDesignSurface::StartRubberBand(Integer X, Integer Y)
{
    // The page in the selection stands for nothing being selected.
    SelectOnly(Page);
    mouseMode_ = mmRubberBand;
    // Kept in window pixels, unlike the other rectangles of the gestures; FinishRubberBand divides
    // by the scale at the end.
    rubberBand_ = MakeFloatRect(X, Y, X, Y);
}

// Finds the object under the pointer, updates the selection and sets the mouse mode. An empty spot
// starts a rubber band, a container that takes the press gets mmContainer, and anything else that
// leaves an object selected leads to mmMove.
void TrptDesignSurface::SelectAt(TShiftState Shift, Integer X, Integer Y)
{
    const Extended px = X / scale_, py = Y / scale_;
    TrptComponent* candidate = nullptr;
    // Searches from the end of the list, so of overlapping objects the later one is taken.
    for (Integer i = Objects->Count() - 1; i >= 0 && !candidate; --i) {
        TrptComponent* obj = rptListObject(Objects, i);
        if (!dynamic_cast<TrptReportComponent*>(obj) || !rptHitTest(obj, px, py, bandCaptionHeight_))
            continue;
        candidate = obj;
        if (!IsContainer(obj))
            break;
        // A container is asked first whether it wants the press itself. If not, the visible object
        // inside it under the pointer is chosen, and where there is none the container stays the
        // candidate.
        if (obj->ContainerMouseDown(Sender, X, Y)) {
            mouseMode_ = mmContainer;
            break;
        }
        TList* inner = obj->GetContainerObjects();
        for (Integer j = inner->Count() - 1; j >= 0; --j) {
            TrptComponent* c = rptListObject(inner, j);
            if (c->GetVisible() && rptHitTest(c, px, py, bandCaptionHeight_)) {
                candidate = c;
                break;
            }
        }
    }
    if (!candidate) {
        StartRubberBand(X, Y);
        return;
    }
    // Shift toggles the object in the selection. Without it, pressing an object that is already
    // selected changes nothing, so that a whole group can be dragged by one of its members.
    if (Shift.Contains(ssShift)) {
        if (IsSelected(candidate))
            SelectedObjects->Remove(candidate);
        else
            SelectedObjects->Add(candidate);
    } else if (!IsSelected(candidate)) {
        SelectOnly(candidate);
    }
    if (SelectedObjects->Count() > 0) {
        // The page must not stay in the list beside real objects, or it would be moved and sized
        // along with them.
        SelectedObjects->Remove(Page);
        if (mouseMode_ != mmContainer)
            mouseMode_ = mmMove;
    }
    // Reached with an empty list when Shift took out the last object: the page comes back and
    // there is nothing to drag.
    if (SelectedObjects->Count() == 0) {
        SelectedObjects->Add(Page);
        mouseMode_ = mmIdle;
    }
}

void TrptDesignSurface::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (inputLocked_)
        return;
    // Set by DblClick, so that the press after a double click does not start a gesture on the
    // object just edited.
    if (ignoreNextPress_) {
        ignoreNextPress_ = false;
        return;
    }
    // In-place editing ends before the selection is copied and changed below.
    if (view_) {
        view_->EndInplaceEdit();
        view_->ActivateForPress(dynamic_cast<TrptReportPage*>(Page) != nullptr);
    }
    TList before;
    before.Assign(*SelectedObjects);
    buttonDown_ = true;
    // In page units. The dragging methods measure their delta from this point and advance it only
    // by what they applied.
    lastPoint_ = MakeFloatPoint(X / scale_, Y / scale_);
    bool selecting = false;
    // Ctrl draws a rubber band even when the press is on an object. The mode is no longer idle
    // afterwards, so the object search below is skipped.
    if (mouseMode_ == mmIdle && Shift.Contains(ssCtrl)) {
        StartRubberBand(X, Y);
        selecting = true;
    }
    // In other modes Hover or an insertion has already chosen the gesture, and the selection stays
    // as it is.
    if (mouseMode_ == mmIdle) {
        SelectAt(Shift, X, Y);
        selecting = true;
    }
    // Alt-dragging a band moves it alone: its objects stay on the page until the release.
    if (mouseMode_ == mmMove && SelectedCount() == 1 && dynamic_cast<TrptBand*>(Selected(0)) && Shift.Contains(ssAlt))
        AdjustBands(false);
    if (mouseMode_ == mmScaleGroup) {
        // DragScaleGroup computes each step from these starting values rather than from the step
        // before, so rounding does not add up. The bounds are absolute, which lets objects of
        // different bands share one box.
        groupRectAtPress_ = groupRect_ = AbsSelectionBox();
        for (Integer i = 0; i < SelectedCount(); ++i) {
            TrptComponent* obj = Selected(i);
            obj->StartBounds = {obj->GetAbsLeft(), obj->GetAbsTop(), obj->GetWidth(), obj->GetHeight()};
        }
    }
    if (mouseMode_ == mmInsertLine) {
        // Left and Top were placed while the pointer moved with the button up; the line now grows
        // from that point.
        insertRect_.Right = 0;
        insertRect_.Bottom = 0;
    }
    if (selecting) {
        if (SameLists(before, *SelectedObjects))
            Repaint();
        else
            SelectionChanged();
    }
    // DragMove reads this for its first repaint. True leaves the margin for the sizing handles out
    // of the repainted area.
    handlesWiped_ = selecting;
    // MouseUp ignores everything but the left button, so the gesture is ended here, before the
    // menu opens; otherwise later pointer moves would go on dragging.
    if (Button == mbRight && view_ && view_->HasPopupMenu()) {
        mouseMode_ = mmIdle;
        buttonDown_ = false;
        Repaint();
        view_->PopupAt(X, Y);
    }
    // Alignment lines of the gesture refer to the objects as they are now.
    guides_->SnapshotObjects();
}

void TrptDesignSurface::DblClick()
{
    if (inputLocked_)
        return;
    EditObject();
    ignoreNextPress_ = true;
}

// ---- hover ----------------------------------------------------------------------------

void TrptDesignSurface::Hover(TShiftState Shift, Integer X, Integer Y)
{
    const Extended px = X / scale_, py = Y / scale_;
    // Outside an insertion the gesture of the next press is offered in a fixed order: a handle of
    // the single selected object or the corner of a selected group, then a band edge. Alt, below,
    // overrides the outcome.
    if (insertState_ == isNone) {
        const Integer n = SelectedCount();
        if (n == 1) {
            // Set on trial and taken back at once if no handle is under the pointer; the same is
            // done with mmScaleGroup below.
            mouseMode_ = mmSize;
            activeHandle_ = rptHandleAt(Selected(0), px, py);
            if (activeHandle_ == hnNone)
                mouseMode_ = mmIdle;
            SetCursor(TCursor(rptHandleCursor(activeHandle_)));
        } else if (n == 0) {
            SetCursor(crDefault);
        } else {
            mouseMode_ = mmScaleGroup;
            TrptComponent* corner = FindCornerObject();
            // A group is scaled by one grip only, handle 2 (bottom right) of the object
            // FindCornerObject returns. Without such an object p is a placeholder that the next
            // test does not look at.
            const TrptFloatPoint p = corner ? rptHandlePoint(corner, 2) : TrptFloatPoint{};
            if (corner && rptHandleHit(p.X, p.Y, px, py)) {
                SetCursor(crSizeNWSE);
            } else {
                SetCursor(crDefault);
                mouseMode_ = mmIdle;
            }
        }
        // No grip was found, so the band edges are tried. The first band in list order whose edge
        // is near wins, and DragBandEdge later works on the one kept in sizedBand_.
        if (mouseMode_ != mmSize && mouseMode_ != mmScaleGroup) {
            SetCursor(crDefault);
            mouseMode_ = mmIdle;
            for (Integer i = 0; i < Objects->Count(); ++i) {
                auto* band = dynamic_cast<TrptBand*>(rptListObject(Objects, i));
                if (!band || !rptBandEdgeHit(band, px, py))
                    continue;
                SetCursor(band->GetVertical() ? crHSplit : crVSplit);
                mouseMode_ = mmBandSize;
                sizedBand_ = band;
                break;
            }
        }
    }
    // Alt drops the choice made above and looks for a memo to edit in place. The press itself does
    // nothing more with it; MouseUp opens the editor.
    if (Shift.Contains(ssAlt)) {
        SetCursor(crDefault);
        mouseMode_ = mmIdle;
        for (Integer i = 0; i < Objects->Count(); ++i) {
            auto* memo = dynamic_cast<TrptCustomMemoView*>(rptListObject(Objects, i));
            if (memo && rptHoverTest(memo, px, py)) {
                editedMemo_ = memo;
                SetCursor(crIBeam);
                mouseMode_ = mmMemoEdit;
                break;
            }
        }
    }
}

// ---- dragging -------------------------------------------------------------------------

bool TrptDesignSurface::AdjustDelta(Extended& Dx, Extended& Dy, TShiftState Shift)
{
    // Alt reverses the grid setting for as long as it is held: with GridAlign on it moves freely,
    // with GridAlign off it snaps.
    const bool snap = GridAlign != Shift.Contains(ssAlt);
    // True while neither part of the delta has reached a grid step. The caller then leaves the
    // objects and the reference point alone, so the distance keeps growing until a step is full.
    bool skip = snap && !rptSnapToGrid(Dx, Dy, GridX, GridY);
    AlignDelta(Dx, Dy, skip);
    return skip;
}

// True means the delta is to be applied, the opposite sense of AdjustDelta.
bool TrptDesignSurface::DeltaFromLastPoint(TShiftState Shift, Integer X, Integer Y, Extended& Dx, Extended& Dy)
{
    Dx = X / scale_ - lastPoint_.X;
    Dy = Y / scale_ - lastPoint_.Y;
    return !AdjustDelta(Dx, Dy, Shift);
}

void TrptDesignSurface::ApplyDelta(Extended Dx, Extended Dy)
{
    // The point moves by the applied delta, not to the pointer, so the remainder is kept. On a
    // grid of 4, a pointer 6 to the right moves the object by 4; at 8 the delta is 4 again and the
    // next step follows.
    lastPoint_.X += Dx;
    lastPoint_.Y += Dy;
    Repaint();
}

std::optional<std::vector<TRect>> TrptDesignSurface::MovingArea(bool WithHandles) const
{
    // A handle stands out of its corner by up to 4 pixels.
    const Integer handles = WithHandles ? 4 : 0;
    std::vector<TRect> area;
    auto add = [&](TrptComponent* Obj) {
        // An object without a paint extent makes the whole area unknown, and RepaintMoved then
        // repaints everything instead of a part.
        std::optional<TRect> extent = PaintExtent(Obj);
        if (extent) {
            InflateRect(*extent, handles, handles);
            area.push_back(*extent);
        }
        return extent.has_value();
    };
    for (Integer i = 0; i < SelectedCount(); ++i) {
        TrptComponent* obj = Selected(i);
        if (!add(obj))
            return std::nullopt;
        // What lies in a band moves with it.
        TList* inner = obj->GetAllObjects();
        for (Integer k = 0; k < inner->Count(); ++k)
            if (!add(rptListObject(inner, k)))
                return std::nullopt;
    }
    return area;
}

void TrptDesignSurface::RepaintMoved(const std::optional<std::vector<TRect>>& Before)
{
    if (!view_)
        return;
    // The first step has repainted the places of the handles, so later steps need not add their
    // margin.
    handlesWiped_ = true;
    std::optional<std::vector<TRect>> area = MovingArea(false);
    if (!Before || !area) {
        Repaint();
        return;
    }
    // Old and new places are both repainted, as the old ones would otherwise keep the picture of
    // the moved objects.
    area->insert(area->end(), Before->begin(), Before->end());
    guides_->AddLineAreas(*area);
    view_->RepaintSurfaceRects(*area);
}

// Returns false when the pointer has not gone far enough for a step; MouseMove then stops without
// scrolling or reporting. The other dragging methods use the same convention.
bool TrptDesignSurface::DragMove(TShiftState Shift, Integer X, Integer Y)
{
    Extended dx, dy;
    if (!DeltaFromLastPoint(Shift, X, Y, dx, dy))
        return false;
    TrptComponent* first = Selected(0);
    // A vertical band takes the objects of its column along.
    if (!objectsModified_ && SelectedCount() == 1 && rptVerticalBand(first)) {
        // Runs only until objectsModified_ is set below, so the column is gathered once, at the
        // place it had before moving. The tolerance keeps objects that sit exactly on the band's
        // edges.
        const Extended left = first->GetLeft(), right = first->GetLeft() + first->GetWidth();
        for (Integer i = 0; i < Objects->Count(); ++i) {
            auto* view = dynamic_cast<TrptView*>(rptListObject(Objects, i));
            if (view && view->GetLeft() >= left - 0.0001 && view->GetLeft() + view->GetWidth() <= right + 0.0001)
                SelectedObjects->Add(view);
        }
    }
    // Columns move sideways only.
    if (rptVerticalBand(first))
        dy = 0;
    objectsModified_ = true;
    // Has to be taken before the positions change; RepaintMoved works out the new area itself.
    const std::optional<std::vector<TRect>> before = MovingArea(!handlesWiped_);
    const Integer n = SelectedCount();
    for (Integer i = 0; i < n; ++i) {
        TrptComponent* obj = Selected(i);
        // A horizontal band always spans the page from its left edge.
        if (!rptHorizontalBand(obj))
            obj->SetLeft(obj->GetLeft() + dx);
    }
    for (Integer i = 0; i < n; ++i) {
        TrptComponent* obj = Selected(i);
        // Top counts from the parent band, so an object whose band is selected too is carried
        // along by it. Adding dy here as well would move it twice as far.
        if (obj->GetParent() && IsSelected(obj->GetParent()))
            continue;
        const Extended top = obj->GetTop() + dy;
        // Checked for each object by itself: an inherited view that reached the limit of its band
        // stays while the others go on.
        if (!OutOfBand(obj, top))
            obj->SetTop(top);
    }
    // ApplyDelta is not used here because it repaints the whole surface, whereas RepaintMoved
    // limits itself to the areas touched.
    lastPoint_.X += dx;
    lastPoint_.Y += dy;
    RepaintMoved(before);
    dragReport_ = GetSelectionBounds();
    return true;
}

bool TrptDesignSurface::DragSize(TShiftState Shift, Integer X, Integer Y)
{
    if (SelectedCount() != 1)
        return true;
    Extended dx, dy;
    if (!DeltaFromLastPoint(Shift, X, Y, dx, dy))
        return false;
    objectsModified_ = true;
    TrptComponent* obj = Selected(0);
    // Kept so that a step taking an inherited view out of its band can be undone below.
    const TrptFloatRect saved = OwnBounds(obj);
    // Handles on the left or top move the position and change the size by the opposite amount, so
    // the far edge stays put. Left 100 and Width 50 with dx 10 become 110 and 40, and the right
    // edge remains at 150.
    switch (activeHandle_) {
    case 1: case 9:
        obj->SetBounds(obj->GetLeft() + dx, obj->GetTop() + dy, obj->GetWidth() - dx, obj->GetHeight() - dy);
        break;
    case 2: case 10:
        obj->SetWidth(obj->GetWidth() + dx);
        obj->SetHeight(obj->GetHeight() + dy);
        break;
    case 3:
        obj->SetBounds(obj->GetLeft(), obj->GetTop() + dy, obj->GetWidth() + dx, obj->GetHeight() - dy);
        break;
    case 4:
        obj->SetBounds(obj->GetLeft() + dx, obj->GetTop(), obj->GetWidth() - dx, obj->GetHeight() + dy);
        break;
    case 5: obj->SetWidth(obj->GetWidth() + dx); break;
    case 6:
        obj->SetLeft(obj->GetLeft() + dx);
        obj->SetWidth(obj->GetWidth() - dx);
        break;
    case 7:
        obj->SetTop(obj->GetTop() + dy);
        obj->SetHeight(obj->GetHeight() - dy);
        break;
    case 8: obj->SetHeight(obj->GetHeight() + dy); break;
    default: break;
    }
    // Only a diagonal line keeps a negative size: its sign is the line's direction.
    auto* line = dynamic_cast<TrptLineView*>(obj);
    if (!(line && line->GetDiagonal())) {
        // The handle is exchanged before the bounds are put in order, because the signs it depends
        // on are gone afterwards. With Left 100 and Width 20, handle 5 dragged by -30 gives Width
        // -10, then handle 6, Left 90 and Width 10.
        activeHandle_ = rptFlipHandle(activeHandle_, obj->GetWidth() < 0, obj->GetHeight() < 0);
        rptNormalizeBounds(obj);
        SetCursor(TCursor(rptHandleCursor(activeHandle_)));
    }
    if (obj->GetLeft() < 0)
        obj->SetLeft(0);
    // The whole step is taken back, including its horizontal part, not just the vertical one.
    if (OutOfBand(obj, obj->GetTop()))
        obj->SetBounds(saved.Left, saved.Top, saved.Right, saved.Bottom);
    if (auto* band = dynamic_cast<TrptBand*>(obj)) {
        // The top edge moved: the band's objects keep their place on the page.
        if (activeHandle_ == 1 || activeHandle_ == 3 || activeHandle_ == 7)
            for (Integer i = 0; i < band->ChildCount(); ++i)
                band->Child(i)->SetTop(band->Child(i)->GetTop() - dy);
        rptFitBandToObjects(band);
        AdjustBands(true);
    }
    ApplyDelta(dx, dy);
    dragReport_ = OwnBounds(obj);
    return true;
}

bool TrptDesignSurface::DragBandEdge(TShiftState Shift, Integer X, Integer Y)
{
    if (!sizedBand_)
        return true;
    Extended dx, dy;
    if (!DeltaFromLastPoint(Shift, X, Y, dx, dy))
        return false;
    objectsModified_ = true;
    // Only the size across the sized edge changes: the width of a vertical band, the height of
    // another.
    if (sizedBand_->GetVertical())
        sizedBand_->SetWidth(sizedBand_->GetWidth() + dx);
    else
        sizedBand_->SetHeight(sizedBand_->GetHeight() + dy);
    rptFitBandToObjects(sizedBand_);
    AdjustBands(true);
    ApplyDelta(dx, dy);
    dragReport_ = OwnBounds(sizedBand_);
    return true;
}

bool TrptDesignSurface::DragScaleGroup(TShiftState Shift, Integer X, Integer Y)
{
    Extended dx, dy;
    if (!DeltaFromLastPoint(Shift, X, Y, dx, dy))
        return false;
    objectsModified_ = true;
    const TrptFloatRect& r0 = groupRectAtPress_;
    // Both axes must fit, or the box keeps its size for this step. Its right and bottom edges thus
    // do not cross the left and top ones, which would turn the scale factors negative and mirror
    // the group.
    if (groupRect_.Right + dx >= groupRect_.Left && groupRect_.Bottom + dy >= groupRect_.Top) {
        groupRect_.Right += dx;
        groupRect_.Bottom += dy;
    }
    // An axis on which the group had no extent (lines at one x or one y) keeps its scale.
    const Extended kx = r0.Right != r0.Left ? (groupRect_.Right - groupRect_.Left) / (r0.Right - r0.Left) : 1;
    const Extended ky = r0.Bottom != r0.Top ? (groupRect_.Bottom - groupRect_.Top) / (r0.Bottom - r0.Top) : 1;
    for (Integer i = 0; i < SelectedCount(); ++i) {
        TrptComponent* obj = Selected(i);
        const TrptStartBounds& s = obj->StartBounds;
        obj->SetLeft((s.AbsLeft - r0.Left) * kx + r0.Left);
        // Scales the distance from the group's top edge, then makes the result relative to the
        // band. With the group at 100, the object at 150 and ky 2 the absolute top is 200; in a
        // band at 120 that becomes 80.
        Extended top = (s.AbsTop - r0.Top) * ky + r0.Top;
        if (auto* band = dynamic_cast<TrptBand*>(obj->GetParent()))
            top -= band->GetTop();
        obj->SetTop(top);
        obj->SetWidth(s.Width * kx);
        obj->SetHeight(s.Height * ky);
    }
    ApplyDelta(dx, dy);
    // Not a rectangle but four figures for the report: width, height and the two scale factors.
    dragReport_ = MakeFloatRect(groupRect_.Right - groupRect_.Left, groupRect_.Bottom - groupRect_.Top, kx, ky);
    return true;
}

void TrptDesignSurface::DragRubberBand(Integer X, Integer Y)
{
    // The two drawing calls enclose the change of corner: the first works with the old frame, the
    // second with the new one, so their order matters.
    DrawOnWindow(&TrptDesignSurface::DrawRubberBand);
    rubberBand_.Right = X;
    rubberBand_.Bottom = Y;
    DrawOnWindow(&TrptDesignSurface::DrawRubberBand);
}

bool TrptDesignSurface::DragInsertRect(TShiftState Shift, Integer X, Integer Y)
{
    Extended dx = X / scale_ - insertRect_.Left, dy = Y / scale_ - insertRect_.Top;
    if (AdjustDelta(dx, dy, Shift))
        return false;
    // With the button up the rectangle's origin follows the pointer. Once it is down the origin is
    // fixed and the delta, measured from it, is the whole size, hence assigned and not added.
    if (buttonDown_) {
        insertRect_.Right = dx;
        insertRect_.Bottom = dy;
    } else {
        insertRect_.Left += dx;
        insertRect_.Top += dy;
    }
    Repaint();
    DrawOnWindow(&TrptDesignSurface::DrawInsertionRect);
    dragReport_ = insertRect_;
    return true;
}

bool TrptDesignSurface::DragInsertLine(TShiftState Shift, Integer X, Integer Y)
{
    if (!buttonDown_) {
        Extended dx = X / scale_ - insertRect_.Left, dy = Y / scale_ - insertRect_.Top;
        if (AdjustDelta(dx, dy, Shift))
            return false;
        // Drawn at the old place before the point moves and at the new one after it; the same
        // holds for the line below.
        DrawLineCrossOnWindow(false);
        insertRect_.Left += dx;
        insertRect_.Top += dy;
        DrawLineCrossOnWindow(false);
        dragReport_ = MakeFloatRect(insertRect_.Left, insertRect_.Top, 0, 0);
        return true;
    }
    // Right and Bottom are width and height, so Left + Right is the line's present end. The delta
    // is measured from there and therefore added to the size, unlike in DragInsertRect.
    Extended dx = X / scale_ - (insertRect_.Left + insertRect_.Right);
    Extended dy = Y / scale_ - (insertRect_.Top + insertRect_.Bottom);
    if (AdjustDelta(dx, dy, Shift))
        return false;
    DrawLineCrossOnWindow(true);
    insertRect_.Right += dx;
    insertRect_.Bottom += dy;
    DrawLineCrossOnWindow(true);
    dragReport_ = insertRect_;
    return true;
}

bool TrptDesignSurface::DragContainer(TShiftState Shift, Integer X, Integer Y)
{
    Extended dx, dy;
    if (!DeltaFromLastPoint(Shift, X, Y, dx, dy))
        return false;
    objectsModified_ = true;
    // The container gets the pointer in window pixels. The delta serves only to hold back moves
    // shorter than a step and to advance the reference point.
    if (SelectedCount() > 0)
        Selected(0)->ContainerMouseMove(Sender, X, Y);
    ApplyDelta(dx, dy);
    return true;
}

void TrptDesignSurface::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (inputLocked_)
        return;
    // With the button down the mode must stay that of the running gesture, so nothing new is
    // offered.
    if (!buttonDown_)
        Hover(Shift, X, Y);
    // The dragging methods fill this in when they have bounds to show; left empty, the pointer
    // position may be reported instead.
    dragReport_.reset();
    bool moved = true;
    switch (mouseMode_) {
    case mmMove:
        // Shift is used to toggle objects in the selection, so the objects do not move while it is
        // held.
        if (buttonDown_ && !Shift.Contains(ssShift))
            moved = DragMove(Shift, X, Y);
        break;
    case mmSize:
        if (buttonDown_)
            moved = DragSize(Shift, X, Y);
        break;
    case mmBandSize:
        if (buttonDown_)
            moved = DragBandEdge(Shift, X, Y);
        break;
    case mmScaleGroup:
        if (buttonDown_)
            moved = DragScaleGroup(Shift, X, Y);
        break;
    case mmRubberBand:
        if (buttonDown_)
            DragRubberBand(X, Y);
        break;
    case mmInsertRect:
        // Insertion also runs with the button up, to let the preview follow the pointer before the
        // press.
        moved = DragInsertRect(Shift, X, Y);
        break;
    case mmInsertLine:
        moved = DragInsertLine(Shift, X, Y);
        break;
    case mmContainer:
        if (buttonDown_)
            moved = DragContainer(Shift, X, Y);
        break;
    default:
        break;
    }
    if (!moved)
        return;
    // Containers hear of the pointer passing over them only when no button is down, nothing is
    // being inserted and no sizing grip is offered.
    if (!buttonDown_ && insertState_ == isNone && mouseMode_ != mmSize && mouseMode_ != mmScaleGroup)
        for (Integer i = 0; i < Objects->Count(); ++i) {
            TrptComponent* obj = rptListObject(Objects, i);
            if (IsContainer(obj) && rptHoverTest(obj, X / scale_, Y / scale_))
                obj->ContainerMouseMove(Sender, X, Y);
        }
    if (buttonDown_ && view_ && view_->GetSurfaceCursor() != crHand)
        view_->ScrollToPointer(X, Y);
    if (dragReport_)
        ReportPosition(*dragReport_);
    else if (SelectedCount() == 0)
        ReportPosition(MakeFloatRect(X / scale_, Y / scale_, 0, 0));
}

// ---- release --------------------------------------------------------------------------

void TrptDesignSurface::FinishInsertion()
{
    TrptInsertShape shape;
    // Flags of 0 make a line class straight, other values make a TrptLineView diagonal. Without a
    // class both stay false and the rectangle is finished like that of a box.
    if (insertClass_) {
        shape.StraightLine = insertClass_->InheritsFrom(TrptCustomLineView::StaticClass()) && insertFlags_ == 0;
        shape.DiagonalLine = insertClass_->InheritsFrom(TrptLineView::StaticClass()) && insertFlags_ != 0;
    }
    // Stored before the handler is called, so OnInsertDone finds the finished rectangle, with
    // width and height in Right and Bottom.
    insertRect_ = rptFinishInsertRect(insertRect_, shape, defaultInsertSize_.X, defaultInsertSize_.Y);
    if (OnInsertDone)
        OnInsertDone(Sender);
}

void TrptDesignSurface::FinishRubberBand()
{
    // The band may have been drawn in any direction, while rptTouchesRect needs its edges in
    // ascending order and in page units.
    const TrptFloatRect c = rptNormalizeRect(rubberBand_);
    const TrptFloatRect r = MakeFloatRect(c.Left / scale_, c.Top / scale_, c.Right / scale_, c.Bottom / scale_);
    SelectedObjects->Clear();
    auto take = [&](TrptComponent* obj) {
        if (rptTouchesRect(obj, r) && !IsSelected(obj))
            SelectedObjects->Add(obj);
    };
    for (Integer i = 0; i < Objects->Count(); ++i) {
        TrptComponent* obj = rptListObject(Objects, i);
        // Bands are left out, since a rubber band around their objects would nearly always touch
        // them as well.
        if (!dynamic_cast<TrptReportComponent*>(obj) || dynamic_cast<TrptBand*>(obj))
            continue;
        if (!IsContainer(obj)) {
            take(obj);
            continue;
        }
        // The visible objects inside a container are selected in its place; the container itself
        // is not taken.
        TList* inner = obj->GetContainerObjects();
        for (Integer j = 0; j < inner->Count(); ++j)
            if (rptListObject(inner, j)->GetVisible())
                take(rptListObject(inner, j));
    }
    if (SelectedObjects->Count() == 0)
        SelectedObjects->Add(Page);
}

void TrptDesignSurface::MouseUp(TMouseButton Button, TShiftState /*Shift*/, Integer X, Integer Y)
{
    if (Button != mbLeft || inputLocked_)
        return;
    // Ends the snapshot that MouseDown took for the alignment lines.
    guides_->ClearSnapshot();
    TList before;
    before.Assign(*SelectedObjects);
    buttonDown_ = false;
    if (insertState_ == isInserting)
        FinishInsertion();
    switch (mouseMode_) {
    case mmRubberBand:
        FinishRubberBand();
        break;
    case mmMemoEdit:
        if (editedMemo_) {
            // The memo is selected and the change announced before the editor opens on it.
            SelectOnly(editedMemo_);
            SelectionChanged();
            if (view_)
                view_->OpenInplaceEditor(editedMemo_);
        }
        mouseMode_ = mmIdle;
        break;
    case mmMove:
    case mmSize:
        // No float residue of the drag stays in the bounds.
        for (Integer i = 0; i < SelectedCount(); ++i) {
            TrptComponent* obj = Selected(i);
            obj->SetLeft(rptRound8(obj->GetLeft()));
            obj->SetTop(rptRound8(obj->GetTop()));
            obj->SetWidth(rptRound8(obj->GetWidth()));
            obj->SetHeight(rptRound8(obj->GetHeight()));
        }
        break;
    case mmBandSize:
        if (sizedBand_)
            sizedBand_->SetHeight(rptRound8(sizedBand_->GetHeight()));
        break;
    case mmContainer:
        if (SelectedCount() > 0)
            Selected(0)->ContainerMouseUp(Sender, X, Y);
        break;
    default:
        break;
    }
    // Also ends an Alt-drag, for which MouseDown had called this with false.
    AdjustBands(true);
    if (SameLists(before, *SelectedObjects))
        Repaint();
    else
        SelectionChanged();
    NotifyModified();
    activeHandle_ = hnNone;
    // An insertion with a class that is still on after OnInsertDone keeps its mode, so another
    // object can follow. Otherwise the next pointer move starts from idle.
    if (!(insertState_ == isInserting && insertClass_))
        mouseMode_ = mmIdle;
    ReportSelection();
}

// ---- leaving --------------------------------------------------------------------------

void TrptDesignSurface::CancelHover()
{
    // Only a preview not yet pressed is put away; a running drag is left alone. The rectangle
    // needs a full repaint after parking, whereas the line's cross is drawn once more at its old
    // place and must be handled before the point is parked.
    if (!buttonDown_ && mouseMode_ == mmInsertRect) {
        ParkInsertPoint();
        Repaint();
    } else if (!buttonDown_ && mouseMode_ == mmInsertLine) {
        DrawLineCrossOnWindow(false);
        ParkInsertPoint();
    }
    // An insertion in the isDragOver state is given up entirely, by starting one without a class.
    if (insertState_ == isDragOver)
        StartInsertion(nullptr, 0, 0, 0);
}
