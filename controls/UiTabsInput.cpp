// How the tab control answers the user: clicks, keys and accelerators, hot tracking
// with tab hints, scrolling the strip, the close button, and reordering tabs by
// dragging them onto another tab with a drop marker and automatic scrolling.
#include "controls/UiTabs.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WinApi.h"

namespace {

// SetTimer and KillTimer must be given the same id, since a window timer is known by its window
// and id.
constexpr UINT_PTR kHoverTimerId = 1;
// In milliseconds. A window gets no ordinary mouse moves once the pointer is outside it, so the
// timer has to find out that it left.
constexpr UINT kHoverInterval = 60;

} // namespace

// Arrow keys would otherwise be used by the dialog to move between controls and never get to
// KeyDown.
Integer TUiCustomTabControl::GetDlgCode() { return DLGC_WANTARROWS; }

void TUiCustomTabControl::TakeFocus()
{
    // The window itself, as a click on it does.
    if (CanFocus())
        ::SetFocus(GetHandle());
}

// The answer starts as false, so without an OnClose handler, or with one that leaves the flag
// alone, nothing is closed.
bool TUiCustomTabControl::DoClose()
{
    bool allowClose = false;
    if (OnClose)
        OnClose(this, allowClose);
    return allowClose;
}

// With no tab selected the handler is not even asked.
void TUiCustomTabControl::CloseTabClicked()
{
    if (FTabIndex != -1 && DoClose())
        CloseActiveTab();
}

// ---- mouse ---------------------------------------------------------------------------------

void TUiCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    const bool designing = GetComponentState().Contains(csDesigning);
    // In the designer only the left button selects tabs; a disabled control ignores them all.
    if ((designing && Button != mbLeft) || !GetEnabled())
        return;
    const Integer t = TabAtPoint(X, Y);
    if (t >= 0 && FTabs->Items(t)->Enabled) {
        // A click on the tab that is already selected moves the focus to the control. If the focus
        // does not come, the click is not reported.
        if (GetTabStop() && t == FTabIndex && !designing) {
            TakeFocus();
            if (!Focused())
                return;
        }
        SetTabIndex(t);
        // SetTabIndex can be refused, so the click is reported only if the tab really became the
        // selected one.
        if (FTabIndex == t)
            DoTabClick();
    }
    // May be -1 or a disabled tab; MouseMove checks both before it starts a drag.
    FDragSourceTab = t;
}

void TUiCustomTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (!GetComponentState().Contains(csDesigning) && (FHotTrack || FTabHints)) {
        const Integer t = TabAtPoint(X, Y);
        if (t < 0) {
            const bool inside = PtInRect(TabAreaRect(), TPoint{X, Y});
            // EndHotTracking copies FSavedHint into the hint, so the field is changed for that one
            // call and put back right after it.
            const String saved = FSavedHint;
            if (FTabHints) {
                if (FHotTab >= 0 || inside)
                    Application->CancelHint();
                if (inside)
                    FSavedHint = "";   // no hint over the empty part of the strip
            }
            EndHotTracking();
            FSavedHint = saved;
        } else if (t != FHotTab) {
            // Skipped when moving from one tab straight to another, as the hint in place is then
            // the previous tab's.
            if (FHotTab < 0 && FTabHints)
                FSavedHint = GetHint();   // the control's own hint, back when leaving the tabs
            FHotTab = t;
            if (FHotTrack) {
                FHotTrackRepaint = true;
                const TRect area = TabAreaRect();
                if (HandleAllocated())
                    InvalidateRect(GetHandle(), &area, false);
            }
            if (FTabHints) {
                Application->CancelHint();
                SetHint(FTabs->Items(t)->Hint);
            }
            // One timer serves the whole stay over the tabs; moving on to a neighbour finds it
            // running, and EndHotTracking stops it.
            if (FHoverTimer == 0 && HandleAllocated())
                FHoverTimer = SetTimer(GetHandle(), kHoverTimerId, kHoverInterval, nullptr);
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
    // Only the selected tab is dragged: a click whose selection was refused drags nothing.
    if (FAllowTabDragging && Shift.Contains(ssLeft) && FDragSourceTab >= 0 && FDragSourceTab < TabCount() &&
        FDragSourceTab == FTabIndex && FTabs->Items(FDragSourceTab)->Enabled && !Dragging())
        BeginDrag(false);
}

// The field is set to 0 even without a window, because HoverTimerTick and MouseMove read 0 as "not
// running".
void TUiCustomTabControl::StopHoverTimer()
{
    if (FHoverTimer != 0 && HandleAllocated())
        KillTimer(GetHandle(), kHoverTimerId);
    FHoverTimer = 0;
}

// Reached from MouseMove and from the hover timer. FHotTab is read before it is reset, because the
// strip needs repainting only if some tab was hot.
void TUiCustomTabControl::EndHotTracking()
{
    StopHoverTimer();
    const bool wasHot = FHotTab >= 0;
    FHotTab = -1;
    if (wasHot && HandleAllocated()) {   // nothing to take back otherwise
        const TRect area = TabAreaRect();
        InvalidateRect(GetHandle(), &area, false);
    }
    SetHint(FSavedHint);
}

void TUiCustomTabControl::HoverTimerTick()
{
    // KillTimer does not take back a WM_TIMER already in the queue, so one late tick can still
    // arrive and must be ignored.
    if (FHoverTimer == 0)
        return;
    // The tick brings no position of its own, so the pointer is looked up and converted to client
    // coordinates for TabAtPoint.
    const TPoint p = ScreenToClient(Mouse->GetCursorPos());
    if (TabAtPoint(p.X, p.Y) < 0)
        EndHotTracking();
}

// The timer is shared by hot tracking and tab hints, so switching one off stops it only if the
// other is off too.
void TUiCustomTabControl::SetHotTrack(bool Value)
{
    FHotTrack = Value;
    if (!FHotTrack && !FTabHints)
        StopHoverTimer();
}

// Same rule as in SetHotTrack: the shared timer runs on while hot tracking still needs it.
void TUiCustomTabControl::SetTabHints(bool Value)
{
    FTabHints = Value;
    if (!FHotTrack && !FTabHints)
        StopHoverTimer();
}

// ---- keyboard ------------------------------------------------------------------------------

void TUiCustomTabControl::KeyDown(Word& Key, TShiftState Shift)
{
    // Runs first, so the switch below works with whatever this call leaves in Key.
    TCustomControl::KeyDown(Key, Shift);
    const Integer count = TabCount();
    if (count == 0)
        return;
    // Next index in a ring. With 4 tabs, forward from 3 gives 0 and back from 0 gives 3; from -1,
    // no selection, it gives 0 forward and 3 backward.
    auto step = [count](Integer i, bool forward) {
        if (forward)
            return i < 0 || i >= count - 1 ? 0 : i + 1;
        return i <= 0 ? count - 1 : i - 1;
    };
    Integer result = FTabIndex;
    // An unreversed left strip runs from bottom to top, so tab 0 is the lowest; a reversed one
    // starts at the top. LayoutToDevice does this mapping.
    const bool leftStandard = FTabOrientation == toLeft && !Reversed();
    const bool leftReverse = FTabOrientation == toLeft && Reversed();
    switch (Key) {
    case VK_HOME:
    case VK_END: {
        // For tabs running upwards (or from the right) Home is at the far end.
        const bool farFirst = leftStandard || (FTabOrientation != toLeft && Reversed());
        // Example: Home on an unreversed left strip gives true != true, so the search starts at
        // count - 1, the topmost tab. On an unreversed top strip it starts at 0.
        const bool fromStart = (Key == VK_HOME) != farFirst;
        Integer c = fromStart ? 0 : count - 1;
        const Integer d = fromStart ? 1 : -1;
        // Walks inwards from the chosen end to the first tab that may be selected. It also stops
        // at the selected tab, so Home and End never jump past it to the other side.
        while (c >= 0 && c < count && c != FTabIndex && !CanChangeTab(c))
            c += d;
        // Running off the strip, possible when nothing is selected, leaves the selection as it is.
        result = c >= 0 && c < count ? c : FTabIndex;
        break;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        const bool leftOrUp = Key == VK_LEFT || Key == VK_UP;
        // Forward means towards higher indexes. On an unreversed top strip Right is forward;
        // reversed, the tabs run from right to left and Left is.
        bool forward;
        if (leftStandard)
            forward = leftOrUp;
        else if (leftReverse)
            forward = !leftOrUp;
        else
            forward = Reversed() ? leftOrUp : !leftOrUp;
        Integer c = step(FTabIndex, forward);
        // Normally ends on coming back to the selected tab. With FTabIndex at -1 that never
        // happens, and the limit of count steps ends the loop.
        for (Integer n = 0; n < count && c != FTabIndex; ++n) {
            if (CanChangeTab(c)) {
                result = c;
                break;
            }
            c = step(c, forward);
        }
        break;
    }
    default: return;
    }
    if (result != FTabIndex) {
        // CanChangeTab has already agreed to this tab in the searches above. The flag is true for
        // this one call only.
        FChangeApproved = true;
        SetTabIndex(result);
        FChangeApproved = false;
        DoTabClick();
    }
}

bool TUiCustomTabControl::DialogChar(Word CharCode)
{
    if (!CanFocus())
        return false;
    for (Integer i = 0; i < TabCount(); ++i) {
        TUiTabData* tab = FTabs->Items(i);
        // Disabled and hidden tabs are passed over, so a later tab with the same accelerator can
        // still answer. Among the rest the lowest index wins.
        if (!tab->Enabled || !tab->Visible || !IsAccel(CharCode, tab->Caption))
            continue;
        TakeFocus();
        // If the focus is refused the selection stays, but the character still counts as handled
        // because it did match a tab.
        if (Focused()) {
            SetTabIndex(i);
            if (FTabIndex == i)
                DoTabClick();
        }
        return true;
    }
    return false;
}

// ---- scrolling -----------------------------------------------------------------------------

void TUiCustomTabControl::ScrollTabs(bool Forward)
{
    const Integer count = TabCount();
    const Integer old = FFirstShownTab;
    if (Forward) {
        // Nothing moves once the last visible tab is fully in view, so the strip is not scrolled
        // past its end.
        if (FFirstShownTab < count - 1 && !TabInView(LastVisibleTab())) {
            ++FFirstShownTab;
            // TabInView measures from FFirstShownTab itself, so each step tests the candidate as
            // the new start. Hidden tabs fail the test and are skipped.
            while (FFirstShownTab < count && !TabInView(FFirstShownTab))
                ++FFirstShownTab;
            // No later tab can be the start, so the old one is put back.
            if (FFirstShownTab >= count)
                FFirstShownTab = old;
            else
                RepaintTabs();
        }
    } else if (FFirstShownTab > 0 && !TabInView(FirstVisibleTab())) {
        --FFirstShownTab;
        while (FFirstShownTab >= 0 && !TabInView(FFirstShownTab))
            --FFirstShownTab;
        if (FFirstShownTab < 0)
            FFirstShownTab = old;
        else
            RepaintTabs();
    }
    // The scroller is repainted and the event raised even when the strip did not move.
    if (FScroller)
        FScroller->Invalidate();
    if (OnScrolledTabs)
        OnScrolledTabs(this);
}

void TUiCustomTabControl::ScrollerUpRightClick(TObject*)
{
    // Up or right is forward on unreversed top, bottom and left strips. A right strip runs
    // downwards, so there it is backward.
    ScrollTabs(FTabOrientation == toRight ? Reversed() : !Reversed());
}

void TUiCustomTabControl::ScrollerDownLeftClick(TObject*)
{
    ScrollTabs(FTabOrientation == toRight ? !Reversed() : Reversed());
}

// ---- dragging tabs -------------------------------------------------------------------------

TRect TUiCustomTabControl::DropMarkerRect(Integer Target)
{
    const TRect r = TabRect(Target);
    // A slanted edge runs inwards by the full depth of the tab, so half the depth moves the marker
    // to the middle of the slant.
    const Integer half = FFixedDimension / 2;
    // True for the edge nearer the low end of the layout axis. Moving tab 3 onto tab 1 marks the
    // left edge of tab 1; on a reversed strip higher indexes lie to the left, so the test turns
    // round.
    const bool before = Reversed() ? Target > FTabIndex : Target < FTabIndex;
    const TUiTabStyle s = FTabStyle;
    const bool slantsAtStart = s == tsDoubleSlant || s == tsBackSlant;
    const bool slantsAtEnd = s == tsSingleSlant || s == tsDoubleSlant;
    const bool square = s == tsCutCorner || s == tsRoundCorners;
    TRect m;
    switch (FTabOrientation) {
    case toTop:
    case toBottom:
        if (FTabOrientation == toTop)
            m.Top = r.Top - 2, m.Bottom = r.Top + 6;
        else
            m.Bottom = r.Bottom + 2, m.Top = r.Bottom - 6;
        if (before) {
            // The marker is 15 pixels along the strip and 8 across it, set around the edge: an
            // edge at 100 gives 92 to 107. DrawDropMarker relies on these sizes.
            m.Left = r.Left - 8, m.Right = r.Left + 7;
            if (slantsAtStart)
                OffsetRect(m, half, 0);
        } else {
            m.Left = r.Right - 7, m.Right = r.Right + 8;
            if (slantsAtEnd)
                OffsetRect(m, -half, 0);
            else if (square)
                OffsetRect(m, 1, 0);
        }
        break;
    case toLeft:
        m.Left = r.Left - 2, m.Right = r.Left + 6;
        if (before) {
            // The layout axis runs upwards on a left strip, so its low end is the bottom edge of
            // the tab.
            m.Top = r.Bottom - 7, m.Bottom = r.Bottom + 8;
            if (slantsAtStart)
                OffsetRect(m, 0, -half);
            else if (square)
                OffsetRect(m, 0, 1);
        } else {
            m.Top = r.Top - 8, m.Bottom = r.Top + 7;
            if (slantsAtEnd)
                OffsetRect(m, 0, half);
        }
        break;
    case toRight:
        m.Left = r.Right - 5, m.Right = r.Right + 3;
        if (before) {
            m.Top = r.Top - 8, m.Bottom = r.Top + 7;
            if (slantsAtStart)
                OffsetRect(m, 0, half + 1);
        } else {
            m.Top = r.Bottom - 7, m.Bottom = r.Bottom + 8;
            if (slantsAtEnd)
                OffsetRect(m, 0, -half);
            else if (square)
                OffsetRect(m, 0, 1);
        }
        break;
    }
    return m;
}

// Combines the marker with the screen by XOR, so a second call with the same rectangle takes it
// away again. That works only if the pixels below have not changed in between.
void TUiCustomTabControl::DrawDropMarker(const TRect& Rect)
{
    const Integer w = Rect.Width(), h = Rect.Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap marker;
    marker.SetPixelFormat(pf32bit);
    marker.SetSize(w, h);
    TCanvas* c = marker.GetCanvas();
    c->GetBrush()->SetColor(clBtnShadow);
    c->FillRect(TRect{0, 0, w, h});
    c->GetBrush()->SetColor(clBlack);
    c->GetPen()->SetColor(clBlack);
    using P = std::vector<TPoint>;
    // Two black corner triangles. Black leaves the screen as it is under XOR, so only the arrow
    // between them shows, pointing at the tab.
    P first, second;
    switch (FTabOrientation) {
    case toTop: first = P{{0, 0}, {8, 8}, {0, 8}}, second = P{{7, 8}, {15, 0}, {15, 8}}; break;
    case toLeft: first = P{{1, 0}, {8, 0}, {8, 8}}, second = P{{-1, 15}, {8, 7}, {8, 15}}; break;
    case toBottom: first = P{{-1, 8}, {-1, -1}, {8, -1}}, second = P{{7, -1}, {15, 0}, {15, 8}}; break;
    case toRight: first = P{{0, 0}, {7, 0}, {0, 7}}, second = P{{0, 7}, {8, 15}, {0, 15}}; break;
    }
    c->Polygon(first);
    c->Polygon(second);
    const TPoint origin = ClientToScreen(TPoint{Rect.Left, Rect.Top});
    // Drawn on the screen itself, since the marker sticks out a few pixels beyond the tab and
    // possibly beyond the control.
    HDC screen = GetDC(nullptr);
    BitBlt(screen, origin.X, origin.Y, w, h, c->GetHandle(), 0, 0, SRCINVERT);
    ReleaseDC(nullptr, screen);
}

// The flag matters because drawing without a marker on screen would put one there. The stored
// rectangle is used, as the tab may have scrolled since.
void TUiCustomTabControl::EraseDropMarker()
{
    if (FDropMarkerShown)
        DrawDropMarker(FDropMarkerRect);
    FDropMarkerShown = false;
}

void TUiCustomTabControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    TCustomControl::DragOver(Source, X, Y, State, Accept);
    // The scroll timer is left running here, as DragScrollTimerTimer scrolls just when the pointer
    // is outside the control.
    if (State == dsDragLeave) {
        EraseDropMarker();
        FDropTargetTab = -1;
        return;
    }
    const Integer target = TabAtPoint(X, Y);
    if (target == -1) {
        if (!FDragScrollTimer) {
            FDragScrollTimer = std::make_unique<TTimer>(nullptr);
            FDragScrollTimer->OnTimer = TNotifyEvent(this, &TUiCustomTabControl::DragScrollTimerTimer);
        }
        // The longer wait applies to the first tick only; the tick itself then sets the scrolling
        // interval.
        FDragScrollTimer->SetInterval(DragScrollDelay);
        FDragScrollTimer->SetEnabled(true);
    }
    // MouseMove drags only the selected tab, so FTabIndex is the tab being moved and dropping it
    // on itself is refused.
    Accept = target != -1 && target != FTabIndex;
    // The marker for this target already stands; drawing it again would erase it.
    if (target == FDropTargetTab)
        return;
    FDropTargetTab = target;
    // Must come before FDropMarkerRect is overwritten below, or the old marker could no longer be
    // removed.
    EraseDropMarker();
    if (Accept) {
        FDropMarkerRect = DropMarkerRect(target);
        DrawDropMarker(FDropMarkerRect);
        FDropMarkerShown = true;
    }
}

void TUiCustomTabControl::DragDrop(TObject* Source, Integer X, Integer Y)
{
    if (FDragScrollTimer)
        FDragScrollTimer->SetEnabled(false);
    // Erased before the tabs move, while the pixels under the marker are still those it was drawn
    // on.
    EraseDropMarker();
    FDropTargetTab = -1;
    const Integer target = TabAtPoint(X, Y);
    if (target != -1 && target != FTabIndex)
        MoveActiveTab(target);
    TCustomControl::DragDrop(Source, X, Y);
}

void TUiCustomTabControl::DragScrollTimerTimer(TObject*)
{
    FDragScrollTimer->SetInterval(DragScrollInterval);
    if (!Dragging())
        return;
    try {
        const TPoint p = ScreenToClient(Mouse->GetCursorPos());
        // 1 scrolls towards higher indexes, -1 back, 0 not at all while the pointer is within the
        // control's extent along the strip.
        Integer direction = 0;
        switch (FTabOrientation) {
        case toLeft: direction = p.Y < 0 ? 1 : p.Y > GetHeight() ? -1 : 0; break;
        case toRight: direction = p.Y < 0 ? -1 : p.Y > GetHeight() ? 1 : 0; break;
        default: direction = p.X < 0 ? -1 : p.X > GetWidth() ? 1 : 0; break;
        }
        // On a reversed top strip a pointer left of the control gives -1, turned into 1 here: the
        // later tabs lie on the left.
        if (Reversed())
            direction = -direction;
        if (direction != 0)
            ScrollTabs(direction == 1);
    } catch (...) {
        // Stopped before the exception goes on, so that the same error is not raised again at each
        // tick.
        FDragScrollTimer->SetEnabled(false);
        throw;
    }
}
