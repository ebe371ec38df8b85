/*
 * Base behaviour of an in-place grid editor: it asks event handlers before edits, turns raw mouse
 * messages into clicks and double clicks, tracks focus together with a second control, and paints
 * without flicker. WndProc sees messages first and settles what a button press means; Dispatch
 * then handles focus, keys, button release and font changes. A press sets flags that the release
 * turns into a pending click, which MouseUp fires. Painting goes through a memory canvas that is
 * locked while in use, allocated at a control's first paint and released in its destructor.
 */
#include "grid/base/GDGridControl.h"

#include "grid/base/GDMemCanvas.h"
#include "platform/core/Clock.h"

namespace {

// Whether the last press any editor saw lacked the left button in its key state: such a
// press (one the grid posted) stops the next press from becoming a double click.
bool lastPressLackedLeft = false;

} // namespace

TgdGridControl::TgdGridControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetShowHint(false);
    SetParentShowHint(false);
}

TgdGridControl::~TgdGridControl()
{
    // Pairs with the Allocate in PaintWindow: a control that never painted took no share of the
    // canvas and must not release one.
    if (canvasAllocated_) {
        TgdMemoryCanvas& canvas = EditorsMemoryCanvas();
        canvas.Lock(this);
        canvas.Release();
        canvas.Unlock();
    }
    // Withdraws the free notification, so the other control keeps no reference to this one.
    SetFocusControl(nullptr);
}

void TgdGridControl::SetFocusControl(TWinControl* Value)
{
    // Setting the same control again must not touch its notification. The old control is
    // unsubscribed before the new one is stored.
    if (focusControl_ == Value)
        return;
    if (focusControl_)
        focusControl_->RemoveFreeNotification(this);
    focusControl_ = Value;
    if (focusControl_)
        focusControl_->FreeNotification(this);
}

void TgdGridControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The control is being freed, so the pointer is just dropped; otherwise ShowsFocus and WndProc
    // would use a dead object.
    if (Operation == opRemove && AComponent == focusControl_)
        focusControl_ = nullptr;
}

// ---- guards and events ---------------------------------------------------------------------------

bool TgdGridControl::CanChange(bool ByUser)
{
    bool refuse = false;
    if (OnCanChange)
        OnCanChange(this, ByUser, refuse);
    return !refuse;
}

bool TgdGridControl::StartEdit(bool ByUser)
{
    // Only user edits are stopped by editable_; an edit started by code still has to pass both
    // events.
    if (ByUser && !editable_)
        return false;
    bool refuse = false;
    if (OnStartEdit)
        OnStartEdit(this, refuse);
    // CanChange is asked only when OnStartEdit did not refuse, and is told the change is by the
    // user even when ByUser is false.
    return !refuse && CanChange(true);
}

bool TgdGridControl::AcceptsChar(char)
{
    return false;
}

bool TgdGridControl::WantKey(Word Key)
{
    bool wants = false;
    if (OnWantKey)
        OnWantKey(this, Key, wants);
    return wants;
}

void TgdGridControl::DoEditChange(bool ValueChanged)
{
    if (OnEditChange)
        OnEditChange(this, ValueChanged);
}

void TgdGridControl::DoValueChanged(bool ByUser, bool Inserted, bool Interactive)
{
    if (OnValueChanged)
        OnValueChanged(this, ByUser, Inserted, Interactive);
}

void TgdGridControl::DoEditKeyDown(Word& Key, TShiftState Shift)
{
    if (OnEditKeyDown)
        OnEditKeyDown(this, Key, Shift);
}

void TgdGridControl::DoEditKeyUp(Word& Key, TShiftState Shift)
{
    if (OnEditKeyUp)
        OnEditKeyUp(this, Key, Shift);
}

void TgdGridControl::DoEditKeyPress(char& Key)
{
    if (OnEditKeyPress)
        OnEditKeyPress(this, Key);
}

bool TgdGridControl::DoUndoRequest(bool ByUser)
{
    bool cancel = false;
    if (OnUndoRequest)
        OnUndoRequest(this, ByUser, cancel);
    return !cancel;
}

bool TgdGridControl::DoInvalidMaskEdit(const String& Text)
{
    // Starts as a refusal: without a handler, invalid mask text is not accepted.
    bool accept = false;
    if (OnInvalidMaskEdit)
        OnInvalidMaskEdit(this, Text, accept);
    return accept;
}

void TgdGridControl::DoAdjustSize(bool ByUser)
{
    if (OnAdjustSize)
        OnAdjustSize(this, ByUser);
}

void TgdGridControl::DetachMouseDown()
{
    // A second detach would save the already emptied handler over the real one, and
    // AttachMouseDown could no longer restore it.
    if (mouseDownDetached_)
        return;
    detachedMouseDown_ = OnMouseDown;
    OnMouseDown = nullptr;
    mouseDownDetached_ = true;
}

void TgdGridControl::AttachMouseDown()
{
    if (!mouseDownDetached_)
        return;
    OnMouseDown = detachedMouseDown_;
    detachedMouseDown_ = nullptr;
    mouseDownDetached_ = false;
}

// ---- focus ---------------------------------------------------------------------------------------

bool TgdGridControl::IsActive()
{
    return GetVisible() && GetEnabled() && GetParent();
}

void TgdGridControl::RefreshFocusState()
{
    if (HandleAllocated() && GetVisible())
        Invalidate();
}

bool TgdGridControl::ShowsFocus()
{
    return alwaysShowFocus_ || (HandleAllocated() && Focused()) ||
           (focusControl_ && focusControl_->HandleAllocated() && focusControl_->Focused());
}

void TgdGridControl::SetFocus()
{
    if (!HandleAllocated() || !Focused())
        TCustomControl::SetFocus();
}

// ---- messages ------------------------------------------------------------------------------------

bool TgdGridControl::EmulateDoubleClick(TMessage& Message)
{
    bool left = (Message.WParam & MK_LBUTTON) != 0;
    // Armed by every eligible left press, matched or not, so that a WM_LBUTTONDBLCLK arriving next
    // is let through by WndProc.
    dblClickArmed_ = (editable_ || selectable_) && emulateDblClick_ && left;
    mouseDownSeen_ = true;
    TPoint point{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    DWORD now = GetTickCount();
    // With a double-click time of 500 ms, presses at ticks 1000 and 1300 on the same pixel match,
    // since 300 <= 500; one at 1600 instead starts a new pair. When the tick counter wraps, now is
    // below clickTick_ and the press counts as a first one.
    if (dblClickArmed_ && !lastPressLackedLeft && clickTickSet_ && now >= clickTick_ &&
        now - clickTick_ <= GetDoubleClickTime() && point == clickPoint_) {
        // Forgotten before sending, so a third quick press starts a new pair. The message
        // re-enters WndProc while dblClickArmed_ is still true and so takes the double-click path.
        clickTickSet_ = false;
        Message.Result = SendMessage(GetHandle(), WM_LBUTTONDBLCLK, Message.WParam, Message.LParam);
        return true;
    }
    lastPressLackedLeft = !left;
    clickTick_ = now;
    clickTickSet_ = true;
    clickPoint_ = point;
    return false;
}

void TgdGridControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // The grid stays its form's focused control while its editor has the focus.
        if (ReportFocusAs(this, focusControl_ ? focusControl_ : this))
            TControl::WndProc(Message);
        return;
    case WM_LBUTTONDOWN:
        if (EmulateDoubleClick(Message))
            return;
        break;
    case WM_LBUTTONDBLCLK:
        if (!dblClickArmed_) {
            // Not the second of two presses this editor saw: a plain press.
            Message.Result = SendMessage(GetHandle(), WM_LBUTTONDOWN, Message.WParam, Message.LParam);
            return;
        }
        dblClickArmed_ = false;
        break;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}

void TgdGridControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        // GetKeyState is negative while a key is down: Tab is claimed only with Ctrl up, leaving
        // Ctrl+Tab to the dialog.
        if (wantTabs_ && GetKeyState(VK_CONTROL) >= 0)
            code |= DLGC_WANTTAB;
        if ((GetKeyState(VK_ESCAPE) < 0 && WantKey(VK_ESCAPE)) || GetKeyState(VK_RETURN) < 0)
            code |= DLGC_WANTALLKEYS;
        Message.Result = code;
        return;
    }
    case WM_SETFOCUS:
        TCustomControl::Dispatch(Message);
        FocusGained();
        return;
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(Message);
        // During destruction neither FocusLost nor the event runs, as they could reach a
        // half-destroyed control.
        if (!GetComponentState().Contains(csDestroying)) {
            FocusLost();
            if (OnFocusLost)
                OnFocusLost(this);
        }
        return;
    case WM_LBUTTONUP:
        // The click fires from MouseUp, also for a press this control did not see.
        if (controlState_.Contains(csClicked)) {
            // With the flag cleared, the inherited button-up handling does not fire a click of its
            // own besides the one from MouseUp.
            controlState_ -= csClicked;
            clickPending_ = mouseDownSeen_ || Focused();
        }
        break;
    case WM_MOVE:
        // Click points are in client coordinates, so after a move the same point lies elsewhere on
        // the screen and must not complete a double click.
        clickTickSet_ = false;
        break;
    case WM_ERASEBKGND:
        if (!GetComponentState().Contains(csDesigning)) {
            // Reports the background as erased; PaintWindow covers the whole clip box in one copy,
            // so erasing first would only flicker.
            Message.Result = 1;
            return;
        }
        break;
    case CM_SHOWINGCHANGED:
        // Shown and hidden in place: not moved, sized, redrawn, activated or reordered.
        if (HandleAllocated())
            SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                             (GetShowing() ? UINT(SWP_SHOWWINDOW) : UINT(SWP_HIDEWINDOW)));
        return;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        GetCanvas()->SetFont(GetFont());
        ApplyFont();
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

void TgdGridControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The flags are reset before Click runs, so a message handled inside it finds no stale click.
    // Click comes before the inherited mouse-up handling.
    bool click = clickPending_;
    clickPending_ = false;
    mouseDownSeen_ = false;
    if (click)
        Click();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- painting ------------------------------------------------------------------------------------

void TgdGridControl::PaintWindow(HDC DC)
{
    TgdMemoryCanvas& canvas = EditorsMemoryCanvas();
    canvas.Lock(this);
    // Unlocks on leaving the function, after the final copy and also when painting throws.
    struct Unlock {
        TgdMemoryCanvas& canvas;
        ~Unlock() { canvas.Unlock(); }
    } unlock{canvas};
    // Allocates once per control, matching the single Release in the destructor; later paints only
    // make sure the bitmap is large enough.
    if (!canvasAllocated_) {
        canvas.Allocate(DC, GetWidth(), GetHeight());
        canvasAllocated_ = true;
    } else {
        canvas.GrowBitmap(DC, GetWidth(), GetHeight());
    }
    RECT clip{0, 0, 0, 0};
    GetClipBox(DC, &clip);
    canvas.SetClipRect(clip);
    TCustomControl::PaintWindow(canvas.GetDC());
    // Bitmap and window share coordinates, so source and target corners are equal: a clip box of
    // (10, 20, 110, 50) copies 100 by 30 pixels from (10, 20) to (10, 20).
    BitBlt(DC, clip.Left, clip.Top, clip.Right - clip.Left, clip.Bottom - clip.Top, canvas.GetDC(),
           clip.Left, clip.Top, SRCCOPY);
}
