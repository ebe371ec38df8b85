// The three small buttons of a tab strip (the scroller, the close button and the menu
// button) and where the tab control puts them.
#include "controls/UiTabs.h"

#include "platform/stdctrls/Menus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WinApi.h"

namespace {

// Directions handed to PaintDirectionArrow by the scroller and the menu button.
enum : Integer { kArrowUp = 0, kArrowDown = 1, kArrowLeft = 2, kArrowRight = 3 };

// Finds the tab control through the component's owner, not its parent. The result is null for a
// missing component or an owner of another class, and the callers in this file handle that.
TUiCustomTabControl* OwningTabControl(TComponent* Component)
{
    return dynamic_cast<TUiCustomTabControl*>(Component ? Component->GetOwner() : nullptr);
}

} // namespace

// Paints the shared background of the strip buttons: a gradient or plain fill with a one-pixel
// frame in FrameColor. Control may be null, in which case system colours are used and there is no
// gradient. The brush is solid again on return, because the arrows and the cross are drawn on the
// same canvas afterwards.
void PaintTabButtonFace(TCanvas* Canvas, const TRect& Rect, TUiCustomTabControl* Control, TColor FrameColor,
                        bool Pressed)
{
    const TColor unselected = Control ? Control->GetTabColors()->GetUnselected() : clWindow;
    const TColor shadow = Control ? Control->GetTabColors()->GetShadow() : clBtnFace;
    if (Control && Control->GetUseGradients()) {
        TRect inner = Rect;
        InflateRect(inner, -1, -1);
        // Pressing swaps the two gradient colours, which makes the face look pushed in. Without
        // gradients the face stays the same and the pressed state shows through the arrow or
        // cross.
        if (Pressed)
            ShadeRect(Canvas, inner, gdHorizontalEnd, 1, unselected, shadow);
        else
            ShadeRect(Canvas, inner, gdHorizontalEnd, 1, shadow, unselected);
        // Rectangle fills with the current brush, so it must be clear here or it would paint over
        // the gradient just drawn.
        Canvas->GetBrush()->SetStyle(bsClear);
    } else {
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetBrush()->SetColor(unselected);
    }
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetColor(FrameColor);
    Canvas->Rectangle(Rect);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

// ---- the scroller --------------------------------------------------------------------------

TUiTabScroller::TUiTabScroller(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(GetControlStyle() + csNoDesignVisible);
}

TUiTabScroller::~TUiTabScroller() = default;

// The erase message is answered with 1 because Paint covers the whole area itself, and erasing
// first would flicker. A result of 1 for CM_DESIGNHITTEST lets the mouse work the scroller in the
// designer.
void TUiTabScroller::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case CM_DESIGNHITTEST:
        Message.Result = 1;
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

void TUiTabScroller::SetFrameColor(TColor Value)
{
    if (FFrameColor != Value) {
        FFrameColor = Value;
        Invalidate();
    }
}

void TUiTabScroller::SetOrientation(TOrientation Value)
{
    if (FOrientation != Value) {
        FOrientation = Value;
        Invalidate();
    }
}

// Button 0 is the left or lower half, button 1 the right or upper half. At a width of 30, X = 14
// hits button 0 and X = 15 hits button 1. At a height of 30, Y = 15 still belongs to button 1.
// Points outside the control hit neither, which lets a captured mouse be seen leaving the button.
bool TUiTabScroller::InButton(Integer Which, Integer X, Integer Y)
{
    if (X < 0 || Y < 0 || X >= GetWidth() || Y >= GetHeight())
        return false;
    if (FOrientation == orHorizontal)
        return (X >= GetWidth() / 2) == (Which == 1);
    return (Y <= GetHeight() / 2) == (Which == 1);
}

// Starts the press without firing anything yet. FWhichButton stays fixed until the next press, the
// capture keeps later moves coming from outside the control, and the timer is made on first use. A
// held button fires from RepeatTimerTimer, and the release fires from MouseUp.
void TUiTabScroller::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    FWhichButton = InButton(1, X, Y) ? 1 : 0;
    FMouseHeld = FPressed = true;
    Invalidate();
    SetMouseCapture(true);
    if (!FRepeatTimer) {
        FRepeatTimer = std::make_unique<TTimer>(nullptr);
        FRepeatTimer->OnTimer = TNotifyEvent(this, &TUiTabScroller::RepeatTimerTimer);
    }
    // The interval has to be set again for each press, because the first tick of an earlier one
    // may have shortened it to RepeatInterval.
    FRepeatTimer->SetInterval(InitialDelay);
    FRepeatTimer->SetEnabled(true);
}

void TUiTabScroller::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FMouseHeld)
        return;
    // The test is against the button first pressed. Sliding onto the other half lifts the button
    // instead of switching to the other one, and sliding back presses it again.
    const bool pressed = InButton(FWhichButton, X, Y);
    if (pressed != FPressed) {
        FPressed = pressed;
        Invalidate();
    }
}

void TUiTabScroller::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // The timer stops before the final Fire, so no repeat can follow the release. It is missing if
    // no press has come yet.
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    SetMouseCapture(false);
    FMouseHeld = false;
    // A release away from the pressed button fires nothing, since MouseMove has cleared FPressed
    // by then. The flag is cleared before Fire, so a repaint during the handler shows the button
    // up.
    if (FPressed) {
        FPressed = false;
        Fire();
        Invalidate();
    }
}

void TUiTabScroller::Fire()
{
    if (FWhichButton == 0)
        DoDownLeftClick();
    else
        DoUpRightClick();
}

void TUiTabScroller::RepeatTimerTimer(TObject*)
{
    // The first tick comes after InitialDelay. From here on the shorter or longer RepeatInterval
    // sets the pace.
    FRepeatTimer->SetInterval(RepeatInterval);
    try {
        // While the pointer is off the button the timer goes on running but fires nothing, so
        // scrolling resumes when the pointer returns.
        if (FPressed && GetMouseCapture())
            Fire();
    } catch (...) {
        // A handler that fails would otherwise be called again at each tick and raise its error
        // over and over. The error itself is passed on.
        FRepeatTimer->SetEnabled(false);
        throw;
    }
}

void TUiTabScroller::DoDownLeftClick()
{
    if (OnDownLeftClick)
        OnDownLeftClick(this);
}

void TUiTabScroller::DoUpRightClick()
{
    if (OnUpRightClick)
        OnUpRightClick(this);
}

void TUiTabScroller::Paint()
{
    TUiCustomTabControl* control = OwningTabControl(this);
    TCanvas* canvas = GetCanvas();
    const TColor frame = LighterColor(FFrameColor, 30);
    const Integer w = GetWidth(), h = GetHeight();
    const bool vertical = FOrientation == orVertical;
    // The first rectangle is button 0 and the second is button 1, matching InButton. Each is a
    // little over half the size so that their frames overlap in the middle: at a width of 30 the
    // first covers 0 to 16 and the second 14 to 30.
    TRect first{0, 0, w, h}, second{0, 0, w, h};
    if (vertical) {
        first.Top = first.Bottom - h / 2 - 1;
        second.Bottom = second.Top + h / 2 + 1;
    } else {
        first.Right = first.Left + w / 2 + 1;
        second.Left = second.Right - w / 2 - 1;
    }
    // Which button scrolls forward, and can each scroll further?
    bool secondForward = true;
    bool canBack = false, canForward = false;
    if (control) {
        const bool reverse = control->GetTabSequence() == tsReverse;
        // The second button normally scrolls forward. A reversed tab sequence turns that round,
        // and so does a strip on the right side, so the two together cancel out.
        secondForward = control->GetTabOrientation() == toRight ? reverse : !reverse;
        // Scrolling back is possible once a tab has been scrolled out at the front, and forward
        // while the last visible tab is not in view. An end that is reached leaves its arrow drawn
        // as disabled, though the button can still be pressed.
        canBack = control->GetFirstShownTab() > 0;
        const Integer last = control->LastVisibleTab();
        canForward = last >= 0 && !control->TabInView(last);
    }
    const bool firstEnabled = secondForward ? canBack : canForward;
    const bool secondEnabled = secondForward ? canForward : canBack;
    const bool firstPressed = FPressed && FWhichButton == 0, secondPressed = FPressed && FWhichButton == 1;
    PaintTabButtonFace(canvas, first, control, frame, firstPressed);
    PaintDirectionArrow(canvas, first, vsClassic, vertical ? kArrowDown : kArrowLeft, firstEnabled, firstPressed);
    PaintTabButtonFace(canvas, second, control, frame, secondPressed);
    PaintDirectionArrow(canvas, second, vsClassic, vertical ? kArrowUp : kArrowRight, secondEnabled, secondPressed);
}

// ---- close and menu buttons ----------------------------------------------------------------

TUiTabStripButton::TUiTabStripButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(GetControlStyle() + csNoDesignVisible);
}

TUiCustomTabControl* TUiTabStripButton::TabControl() const { return OwningTabControl(const_cast<TUiTabStripButton*>(this)); }

void TUiTabStripButton::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TUiTabStripButton::SetFrameColor(TColor Value)
{
    if (FFrameColor != Value) {
        FFrameColor = Value;
        Invalidate();
    }
}

void TUiTabStripButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    FMouseHeld = FPressed = true;
    Invalidate();
    SetMouseCapture(true);
}

void TUiTabStripButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FMouseHeld)
        return;
    // The capture delivers moves from outside as well, so the button rises when the pointer leaves
    // it and goes down again when it returns.
    const bool pressed = PtInRect(GetClientRect(), TPoint{X, Y});
    if (pressed != FPressed) {
        FPressed = pressed;
        Invalidate();
    }
}

void TUiTabStripButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    SetMouseCapture(false);
    FMouseHeld = false;
    // The click counts only if the pointer is over the button at release. ButtonClicked comes
    // last, when the capture and both flags have been reset, so its handler meets a button at
    // rest.
    if (FPressed) {
        FPressed = false;
        Invalidate();
        ButtonClicked();
    }
}

void TUiTabCloseButton::DoCloseClick()
{
    if (OnClose)
        OnClose(this);
}

void TUiTabCloseButton::Paint()
{
    const TRect r{0, 0, GetWidth(), GetHeight()};
    PaintTabButtonFace(GetCanvas(), r, TabControl(), LighterColor(FFrameColor, 30), FPressed);
    PaintCloseCross(GetCanvas(), r, vsClassic, true, FPressed);
}

TUiTabMenuButton::TUiTabMenuButton(TComponent* AOwner) : TUiTabStripButton(AOwner), FMenu(new TPopupMenu(this)) {}

TUiTabMenuButton::~TUiTabMenuButton() = default;

void TUiTabMenuButton::Paint()
{
    const TRect r{0, 0, GetWidth(), GetHeight()};
    PaintTabButtonFace(GetCanvas(), r, TabControl(), LighterColor(FFrameColor, 30), FPressed);
    // The arrow points from the strip towards the pages, such as down for tabs at the top. Without
    // a tab control it stays pointing down.
    Integer direction = kArrowDown;
    if (TUiCustomTabControl* control = TabControl()) {
        switch (control->GetTabOrientation()) {
        case toTop: direction = kArrowDown; break;
        case toLeft: direction = kArrowRight; break;
        case toBottom: direction = kArrowUp; break;
        case toRight: direction = kArrowLeft; break;
        }
    }
    PaintDirectionArrow(GetCanvas(), r, vsClassic, direction, true, FPressed);
}

// Rebuilds the menu from the current tabs at each call, so captions, images and enabled states are
// up to date, and then opens it at the button. Without an owning tab control nothing happens.
void TUiTabMenuButton::ShowTabMenu()
{
    TUiCustomTabControl* control = TabControl();
    if (!control)
        return;
    FMenu->GetItems()->Clear();
    FMenu->SetImages(control->GetImages());
    for (Integer i = 0; i < control->TabCount(); ++i) {
        TUiTabData* tab = control->GetTabs()->Items(i);
        if (!tab->Visible)
            continue;
        auto* item = new TMenuItem(control->GetOwner());
        item->SetCaption(tab->Caption);
        item->SetEnabled(tab->Enabled);
        item->SetChecked(i == control->GetTabIndex());
        item->SetImageIndex(!tab->Enabled && tab->DisabledIndex != -1 ? tab->DisabledIndex : tab->ImageIndex);
        // The tag keeps the index in the tab list, which differs from the position in the menu
        // once a tab is skipped. With tab 1 of three hidden, the second item carries 2, and
        // choosing it selects the right tab.
        item->SetTag(i);
        item->OnClick = [control, item](TObject*) { control->SetTabIndex(item->GetTag()); };
        FMenu->GetItems()->Add(item);
    }
    const bool reverse = control->GetTabSequence() == tsReverse;
    // The point is in the button's own coordinates. For tabs at the top in normal order it is the
    // bottom-right corner with right alignment, so the menu hangs below and extends to the left.
    // In reverse order it is the bottom-left corner and the menu extends to the right.
    TPoint p;
    TPopupAlignment alignment = paLeft;
    switch (control->GetTabOrientation()) {
    case toTop:
        p = reverse ? TPoint{0, GetHeight()} : TPoint{GetWidth(), GetHeight()};
        alignment = reverse ? paLeft : paRight;
        break;
    case toLeft:
        p = TPoint{GetWidth(), 0};
        alignment = paLeft;
        break;
    case toBottom:
        p = reverse ? TPoint{0, 0} : TPoint{GetWidth(), 0};
        alignment = reverse ? paLeft : paRight;
        break;
    case toRight:
        p = TPoint{0, 0};
        alignment = paRight;
        break;
    }
    FMenu->SetAlignment(alignment);
    const TPoint screen = ClientToScreen(p);
    FMenu->Popup(screen.X, screen.Y);
}

// ---- placing the buttons -------------------------------------------------------------------

void TUiCustomTabControl::UpdateButtonFrameColors()
{
    const TColor frame = AdjustedColor(FFlatColor, FFlatColorAdjustment);
    if (FScroller)
        FScroller->SetFrameColor(frame);
    if (FCloseButton)
        FCloseButton->SetFrameColor(frame);
    if (FMenuButton)
        FMenuButton->SetFrameColor(frame);
}

// Puts the buttons where the layout wants them and makes the scroller the first time the tabs do
// not fit. Nothing is placed while the form is loading.
void TUiCustomTabControl::PositionStripButtons()
{
    if (Loading())
        return;
    if (FCloseButton && FShowCloseButton)
        FCloseButton->SetBoundsRect(CloseButtonRect());
    if (FMenuButton && FShowMenuButton)
        FMenuButton->SetBoundsRect(MenuButtonRect());
    if (FScrollingNeeded) {
        if (!FScroller) {
            FScroller = new TUiTabScroller(this);
            FScroller->SetParent(this);
            FScroller->OnUpRightClick = TNotifyEvent(this, &TUiCustomTabControl::ScrollerUpRightClick);
            FScroller->OnDownLeftClick = TNotifyEvent(this, &TUiCustomTabControl::ScrollerDownLeftClick);
            UpdateButtonFrameColors();
        }
        FScroller->SetOrientation(HorizontalTabs() ? orHorizontal : orVertical);
        FScroller->SetBoundsRect(ScrollerRect());
        FScroller->SetVisible(true);
    } else if (FScroller) {
        // A scroller no longer needed is moved out of the client area and keeps its size. At 30 by
        // 16 it goes to (-31, -17), and ScrollerRect brings it back when scrolling is needed
        // again.
        FScroller->SetBounds(-FScroller->GetWidth() - 1, -FScroller->GetHeight() - 1, FScroller->GetWidth(),
                             FScroller->GetHeight());
    }
}

void TUiCustomTabControl::SetShowCloseButton(bool Value)
{
    if (FShowCloseButton == Value)
        return;
    FShowCloseButton = Value;
    // The button is made on the first change and kept afterwards, so later changes just show or
    // hide it. TabsChanged then lets the strip adapt to the room it takes or frees.
    if (!FCloseButton) {
        FCloseButton = new TUiTabCloseButton(this);
        FCloseButton->SetParent(this);
        FCloseButton->OnClose = [this](TObject*) { CloseTabClicked(); };
        UpdateButtonFrameColors();
    }
    FCloseButton->SetVisible(Value);
    TabsChanged();
}

void TUiCustomTabControl::SetShowMenuButton(bool Value)
{
    if (FShowMenuButton == Value)
        return;
    FShowMenuButton = Value;
    if (!FMenuButton) {
        FMenuButton = new TUiTabMenuButton(this);
        FMenuButton->SetParent(this);
        UpdateButtonFrameColors();
    }
    FMenuButton->SetVisible(Value);
    TabsChanged();
}
