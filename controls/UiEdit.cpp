// The edit base: state colours, the flat frame in the non-client area, Enter as Tab, the
// frame controller, retired properties and the dormant drop-down button.
#include "controls/UiEdit.h"

#include "controls/UiThemeSrv.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/WinApi.h"

namespace {

// Element details of the themed combo-box drop-down button (normal first).
constexpr Integer kThemedDropNormal = 2, kThemedDropHot = 3, kThemedDropPressed = 4, kThemedDropDisabled = 5;

// The Windows 95 / NT 4.0 version record, where edits behaved differently.
bool RunningOnVersion40()
{
    OSVERSIONINFO info;
    // A failed query counts as not 4.0. The minor number is tested because Windows 98 and ME also
    // report major version 4, with minor 10 and 90.
    return GetVersionEx(&info) && info.dwMajorVersion == 4 && info.dwMinorVersion == 0;
}

} // namespace

TUiCustomEdit::TUiCustomEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    controlStyle_ += csCaptureMouse;
    // Without csSetCaption the edit's text does not follow its component name when it is named at
    // design time.
    controlStyle_ -= csSetCaption;
    // The Color property is later overwritten with whatever colour the state calls for, so the
    // normal colour is kept separately from the start.
    FLook.NormalColor = GetColor();
}

TUiCustomEdit::~TUiCustomEdit()
{
    // The controller holds plain pointers to its linked controls, so the link has to go before
    // this object does, or the next push would reach freed memory.
    if (FLook.FrameController)
        FLook.FrameController->UnlinkControl(this);
}

void TUiCustomEdit::CreateParams(TCreateParams& Params)
{
    TCustomMaskEdit::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    Params.Style &= ~DWORD(ES_MULTILINE);
}

// ---- colours ------------------------------------------------------------------------------------

void TUiCustomEdit::UpdateColors()
{
    // While the form is being read, the colours and the read-only state may be only partly set;
    // Loaded makes this call again once they are complete.
    if (GetComponentState().Contains(csLoading))
        return;
    // SetColor comes back through Dispatch as CM_COLORCHANGED, which hands the colour to
    // FLook.ColorChanged. The flag marks it as a colour shown for a state, so that it does not
    // replace the normal colour. It has to be cleared on an exception too, or later colours set by
    // the form would be mistaken for state colours.
    FLook.UpdatingColor = true;
    try {
        SetColor(StateColor());
    } catch (...) {
        FLook.UpdatingColor = false;
        throw;
    }
    FLook.UpdatingColor = false;
}

void TUiCustomEdit::SetDisabledColor(TColor Value)
{
    if (FLook.DisabledColor == Value)
        return;
    FLook.DisabledColor = Value;
    // The value is stored in any case, but the shown colour is worked out again only if the
    // disabled rule is the one in force now. The focus and read-only setters below follow the same
    // pattern.
    if (FLook.ColorRule(GetEnabled(), GetReadOnly()) == TUiFieldLook::crDisabled)
        UpdateColors();
}

void TUiCustomEdit::SetFocusColor(TColor Value)
{
    if (FLook.FocusColor == Value)
        return;
    FLook.FocusColor = Value;
    if (FLook.ColorRule(GetEnabled(), GetReadOnly()) == TUiFieldLook::crFocused)
        UpdateColors();
}

void TUiCustomEdit::SetReadOnlyColor(TColor Value)
{
    if (FLook.ReadOnlyColor == Value)
        return;
    FLook.ReadOnlyColor = Value;
    if (FLook.ColorRule(GetEnabled(), GetReadOnly()) == TUiFieldLook::crReadOnly)
        UpdateColors();
}

void TUiCustomEdit::SetReadOnlyColorOnFocus(bool Value)
{
    if (FLook.ReadOnlyColorOnFocus == Value)
        return;
    FLook.ReadOnlyColorOnFocus = Value;
    // This switch can change which rule applies rather than one rule's colour, so the colour is
    // always worked out again.
    UpdateColors();
}

void TUiCustomEdit::SetReadOnly(bool Value)
{
    if (Value == GetReadOnly())
        return;
    TCustomEdit::SetReadOnly(Value);
    ReadOnlyChanged();
}

void TUiCustomEdit::ReadOnlyChanged()
{
    // The two hooks run before the colours are updated and the frame is painted, so whatever they
    // change is already in place for both.
    if (GetReadOnly())
        ReadOnlySet();
    else
        ReadOnlyCleared();
    UpdateColors();
    // A wParam of 1 stands for the whole non-client area. The message is sent, not posted, so
    // frame and button are repainted before this returns.
    if (HandleAllocated())
        SendMessage(GetHandle(), WM_NCPAINT, 1, 0);
}

// ---- the frame ------------------------------------------------------------------------------------

void TUiCustomEdit::RepaintFrame()
{
    // Without a window there is nothing to repaint; the stored values are used when the window
    // first gets WM_NCPAINT.
    if (HandleAllocated())
        RedrawWindowFrame(GetHandle(), GetClientRect());
}

template <class T>
bool TUiCustomEdit::SetFrameValue(T& Field, T Value)
{
    // Setting an equal value costs no repaint. The result tells whether the field changed; the
    // setters below have no use for it.
    if (Field == Value)
        return false;
    Field = Value;
    RepaintFrame();
    return true;
}

// FrameStyleOnly runs before the field is touched, so fsFlatRounded raises ERangeError and leaves
// the old style in force.
void TUiCustomEdit::SetFrameStyle(TFrameStyle Value) { SetFrameValue(FLook.FrameStyle, FrameStyleOnly(Value)); }
void TUiCustomEdit::SetFrameColor(TColor Value) { SetFrameValue(FLook.FrameColor, Value); }
void TUiCustomEdit::SetFrameHotStyle(TFrameStyle Value) { SetFrameValue(FLook.FrameHotStyle, FrameStyleOnly(Value)); }
void TUiCustomEdit::SetFrameHotColor(TColor Value) { SetFrameValue(FLook.FrameHotColor, Value); }
void TUiCustomEdit::SetFrameSides(TSides Value) { SetFrameValue(FLook.FrameSides, Value); }

void TUiCustomEdit::SetFrameVisible(bool Value)
{
    if (FLook.FrameVisible == Value)
        return;
    // Stored before the window is recreated, so that the new window's first non-client paint
    // already goes by it. Switching the frame off leaves Ctl3D as it is.
    FLook.FrameVisible = Value;
    // The flat frame is painted over the window's border, which needs one.
    if (Value)
        SetCtl3D(true);
    RecreateWnd();
}

void TUiCustomEdit::SetFrameHotTrack(bool Value)
{
    if (!SetFieldFrameHotTrack(this, FLook, Value))
        return;
    RepaintFrame();
    Invalidate();
}

void TUiCustomEdit::SetFramingPreference(TFramingPreference Value)
{
    if (FLook.FramingPreference == Value)
        return;
    FLook.FramingPreference = Value;
    if (Value == fpCustomFraming)
        RepaintFrame();
}

void TUiCustomEdit::SetFrameController(TUiFrameController* Value)
{
    LinkFrameController(this, FLook.FrameController, Value);
}

void TUiCustomEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomMaskEdit::Notification(AComponent, Operation);
    // Once the controller is freed the link must be null, since the destructor would otherwise
    // call UnlinkControl on a dead object.
    if (Operation == opRemove && AComponent == FLook.FrameController)
        FLook.FrameController = nullptr;
}

void TUiCustomEdit::PaintFrame()
{
    // This context covers the whole window with its origin at the window's top left corner, so
    // everything drawn here, including DropButtonRect, is in window coordinates. The canvas only
    // borrows it: on both ways out the handle is detached before the context is released.
    HDC dc = GetWindowDC(GetHandle());
    FCanvas->SetHandle(dc);
    try {
        if (FLook.FrameVisible && !UseThemes())
            FLook.PaintFrame(FCanvas.get(), GetWidth(), GetHeight(), GetColor());
        if (FButtonVisible) {
            TRect window{0, 0, GetWidth(), GetHeight()};
            if (GetBorderStyle() == bsSingle) {
                // Keeps the button and the fill off the border. In an unthemed window of 100 by 21
                // with a single border, the clip becomes 2, 2, 98, 19.
                const Integer inset = GlobalThemeServices()->ThemingEnabled() ? 1 : 2;
                InflateRect(window, -inset, -inset);
            }
            IntersectClipRect(dc, window.Left, window.Top, window.Right, window.Bottom);
            const TRect button = DropButtonRect();
            DrawDropButton(button);
            // Taken out of the clip so that the fill that follows does not cover the button just
            // drawn.
            ExcludeClipRect(dc, button.Left, button.Top, button.Right, button.Bottom);
            // What the client area leaves of the strip takes the edit's colour.
            FCanvas->GetBrush()->SetColor(GetColor());
            FCanvas->FillRect(window);
        }
    } catch (...) {
        FCanvas->SetHandle(nullptr);
        ReleaseDC(GetHandle(), dc);
        throw;
    }
    FCanvas->SetHandle(nullptr);
    ReleaseDC(GetHandle(), dc);
}

// ---- focus, mouse and keys -----------------------------------------------------------------------

void TUiCustomEdit::UpdateFrame(bool ByMouse, bool Active)
{
    // Mouse and focus are recorded apart because either one alone makes the control hot: leaving
    // with the mouse must not cool an edit that still has the focus.
    if (ByMouse)
        FLook.MouseOver = Active;
    else
        FLook.InControl = Active;
    if (FButtonVisible) {
        // A pressed button is left alone here; SetButtonPressed repaints it when it is let go.
        if ((FFlatButtons || FLook.FrameHotTrack || UseThemes()) && !FButtonPressed)
            RedrawButtonArea();
    } else if (FLook.FrameHotTrack) {
        RepaintFrame();
    }
    UpdateColors();
}

void TUiCustomEdit::KeyPress(char& Key)
{
    // Returning here keeps the Enter that became a Tab from the inherited handling.
    if (FTabOnEnter && EnterAsTab(this, Key))
        return;
    if (GetAlignment() == taRightJustify && Key == '\r' && RunningOnVersion40()) {
        Key = 0;
        return;
    }
    TCustomMaskEdit::KeyPress(Key);
}

void TUiCustomEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // The inherited call comes first, so a key handler can change or clear the key before it is
    // tested for opening the list.
    TCustomMaskEdit::KeyDown(Key, Shift);
    if (FButtonVisible && ((Key == VK_DOWN && Shift.Contains(ssAlt)) || Key == VK_F4)) {
        DoDropDown();
        // The key is used up, so that it does not also act on the edit.
        Key = 0;
    }
}

void TUiCustomEdit::ValidateEdit()
{
    try {
        TCustomMaskEdit::ValidateEdit();
    } catch (const EDBEditError&) {
        if (!OnValidateError)
            throw;
        // The handler may supply its own text for the error. Leaving it empty rethrows the
        // original exception; either way validation still fails with an exception.
        String message;
        OnValidateError(this, message);
        if (message.empty())
            throw;
        throw EDBEditError(message);
    }
}

void TUiCustomEdit::DefineProperties(TFiler* Filer)
{
    TCustomMaskEdit::DefineProperties(Filer);
    DefineRetiredFrameProperties(Filer, {[this](bool v) { SetFrameHotTrack(v); },
                                         [this](TFrameStyle v) { SetFrameStyle(v); },
                                         [this](TFrameStyle v) { SetFrameHotStyle(v); }});
}

void TUiCustomEdit::Loaded()
{
    // The inherited call ends the loading state, and UpdateColors does nothing before that, so
    // this order is needed.
    TCustomMaskEdit::Loaded();
    UpdateColors();
    UpdateFrame(false, false);
}

void TUiCustomEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED: {
        TCustomMaskEdit::Dispatch(Message);
        // A change of the parent's colour concerns this control only while ParentColor is on;
        // otherwise its own colour has not changed.
        const bool follows = Message.Msg == CM_COLORCHANGED || GetParentColor();
        // A colour the form gives (not one this control shows for its state) is the
        // normal colour; a focus colour that was the same goes with it.
        if (follows)
            FLook.ColorChanged(GetColor());
        if (FLook.FrameVisible && !UseThemes())
            RepaintFrame();
        return;
    }
    case CM_ENABLEDCHANGED:
        TCustomMaskEdit::Dispatch(Message);
        UpdateColors();
        if (HandleAllocated())
            SendMessage(GetHandle(), WM_NCPAINT, 1, 0);
        return;
    case CM_ENTER:
        // Entering updates the look before the inherited handling and leaving does so after it. If
        // the inherited exit raises, for instance because validation fails, the edit keeps its
        // focused look.
        UpdateFrame(false, true);
        TCustomMaskEdit::Dispatch(Message);
        return;
    case CM_EXIT:
        TCustomMaskEdit::Dispatch(Message);
        UpdateFrame(false, false);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        TCustomMaskEdit::Dispatch(Message);
        // A non-zero LParam means the message was passed up from a child control, so the mouse did
        // not enter or leave this edit itself.
        if (Message.LParam == 0)
            UpdateFrame(true, Message.Msg == CM_MOUSEENTER);
        return;
    case WM_SIZE:
        TCustomMaskEdit::Dispatch(Message);
        if (FLook.FrameVisible && !UseThemes())
            RepaintFrame();
        return;
    case WM_NCPAINT:
        // The inherited painting draws the window's own border first; the flat frame and the
        // button then go over it.
        TCustomMaskEdit::Dispatch(Message);
        if (HandleAllocated() && (FButtonVisible || (FLook.FrameVisible && !UseThemes()))) {
            PaintFrame();
            Message.Result = 0;
        }
        return;
    case WM_NCCALCSIZE:
        TCustomMaskEdit::Dispatch(Message);
        if (FButtonVisible) {
            RECT& r = MessageAs<TWMNCCalcSize>(Message).CalcSize_Params->rgrc[0];
            // The inherited call has left the client rectangle in rgrc[0]; the button's strip is
            // cut from its right side, or from the left in right-to-left layout. With a scroll bar
            // width of 17 the strip is 17 wide, or 16 with theming on. DropButtonRect uses the
            // same formula, and the two must agree.
            const Integer w = GetSystemMetrics(SM_CXVSCROLL) - (GlobalThemeServices()->ThemingEnabled() ? 1 : 0);
            if (UseRightToLeftAlignment())
                r.Left += w;
            else
                r.Right -= w;
        }
        return;
    case WM_NCHITTEST:
        TCustomMaskEdit::Dispatch(Message);
        if (FButtonVisible) {
            auto& hit = MessageAs<TWMNCHitTest>(Message);
            TPoint p = hit.Pos();
            RECT window;
            GetWindowRect(GetHandle(), &window);
            p.X -= window.Left;
            p.Y -= window.Top;
            // Remembered for WM_SETCURSOR, which follows the hit test. The button lies in the
            // non-client area, so without the HTCLIENT answer its clicks would arrive as
            // non-client messages and miss the button handlers below.
            FMouseOverButton = PtInRect(DropButtonRect(), p);
            if (FMouseOverButton)
                Message.Result = HTCLIENT;
        }
        return;
    case WM_KILLFOCUS:
        TCustomMaskEdit::Dispatch(Message);
        ReleaseButton();
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A double click counts as another press, so a quick second click is not lost. The
        // inherited handler is passed over, so the press does not move the caret or start a
        // selection.
        if (FButtonVisible && ButtonAt(MessageAs<TWMMouse>(Message).Pos())) {
            if (!Focused())
                SetFocus();
            DoDropDown();
            Message.Result = 0;
            return;
        }
        TCustomMaskEdit::Dispatch(Message);
        // If the click did not bring the focus here, the mouse capture taken for it is given up
        // again.
        if (FButtonVisible && !Focused())
            ReleaseButton();
        return;
    case WM_LBUTTONUP:
        TCustomMaskEdit::Dispatch(Message);
        ReleaseButton();
        return;
    case WM_RBUTTONDOWN:
        if (FButtonVisible && ButtonAt(MessageAs<TWMMouse>(Message).Pos()))
            return;
        break;
    case WM_SETCURSOR:
        // Over the button the pointer is the arrow of "nowhere", not the text cursor.
        if (FButtonVisible && FMouseOverButton)
            MessageAs<TWMSetCursor>(Message).HitTest = 0;
        break;
    default:
        break;
    }
    TCustomMaskEdit::Dispatch(Message);
}

// ---- the drop-down button -----------------------------------------------------------------------

TRect TUiCustomEdit::DropButtonRect()
{
    RECT window, client;
    GetWindowRect(GetHandle(), &window);
    ::GetClientRect(GetHandle(), &client);
    TPoint origin{0, 0};
    ::ClientToScreen(GetHandle(), &origin);
    // The client area's place inside the window is the difference of two screen positions. With a
    // client origin of 2, 2, a client size of 79 by 17 and a width of 17, the button is 81, 2, 98,
    // 19; in right-to-left layout it ends where the client area begins.
    const Integer top = origin.Y - window.Top;
    const Integer w = GetSystemMetrics(SM_CXVSCROLL) - (GlobalThemeServices()->ThemingEnabled() ? 1 : 0);
    const Integer left = origin.X - window.Left;
    if (UseRightToLeftAlignment())
        return TRect{left - w, top, left, top + client.Bottom};
    return TRect{left + client.Right, top, left + client.Right + w, top + client.Bottom};
}

bool TUiCustomEdit::ButtonAt(TPoint ClientPoint)
{
    // The button lies outside the client area; the point is taken to the window's
    // coordinates, where the button's rectangle is.
    TPoint origin{0, 0};
    ::ClientToScreen(GetHandle(), &origin);
    RECT window;
    GetWindowRect(GetHandle(), &window);
    // With a client origin of 2, 2, client point 85, 5 becomes 87, 7. A point on a left-hand
    // button has a negative X before this step.
    ClientPoint.X += origin.X - window.Left;
    ClientPoint.Y += origin.Y - window.Top;
    return PtInRect(DropButtonRect(), ClientPoint);
}

void TUiCustomEdit::RedrawButtonArea()
{
    if (!HandleAllocated())
        return;
    TRect r = GetClientRect();
    // With hot tracking the frame changes along with the button, so the whole client rectangle is
    // invalidated instead of a strip on the button's side.
    if (!FLook.FrameHotTrack) {
        const Integer w = GetSystemMetrics(SM_CXVSCROLL) + 2;
        if (UseRightToLeftAlignment())
            r.Right = r.Left + w;
        else
            r.Left = r.Right - w;
    }
    RedrawWindow(GetHandle(), &r, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE);
}

void TUiCustomEdit::SetButtonVisible(bool Value)
{
    if (FButtonVisible == Value)
        return;
    FButtonVisible = Value;
    // The room for the button is set aside in WM_NCCALCSIZE, which the recreated window goes
    // through again.
    RecreateWnd();
}

void TUiCustomEdit::SetFlatButtons(bool Value)
{
    if (FFlatButtons == Value)
        return;
    FFlatButtons = Value;
    if (HandleAllocated())
        SendMessage(GetHandle(), WM_NCPAINT, 1, 0);
}

void TUiCustomEdit::SetFlatButtonColor(TColor Value)
{
    // No repaint is asked for; the colour shows when the button is next drawn. DrawDropButton uses
    // it only for a flat, hot button without theming.
    FFlatButtonColor = Value;
}

void TUiCustomEdit::SetButtonPressed(bool Value)
{
    if (FButtonPressed == Value)
        return;
    // Set before the message is sent, because the painting happens inside SendMessage and reads
    // this field.
    FButtonPressed = Value;
    if (HandleAllocated())
        SendMessage(GetHandle(), WM_NCPAINT, 1, 0);
}

void TUiCustomEdit::ReleaseButton()
{
    // While the list is down, DoDropDown decides when the button comes up. Letting go of the mouse
    // during that time ends the capture but leaves the button pressed.
    if (!FDroppedDown)
        SetButtonPressed(false);
    if (HandleAllocated() && GetCapture() == GetHandle())
        ReleaseCapture();
}

void TUiCustomEdit::DoDropDown()
{
    FDroppedDown = true;
    // A press of the mouse on the button keeps the mouse until it is released.
    if (GetKeyState(VK_LBUTTON) < 0)
        SetCapture(GetHandle());
    SetButtonPressed(true);
    try {
        // CloseUp follows as soon as DropDown returns, so an override or handler that shows a list
        // must not return until the list is closed.
        DropDown();
        CloseUp();
    } catch (...) {
        // SetButtonPressed is called directly because ReleaseButton would leave the button pressed
        // while FDroppedDown is still true.
        SetButtonPressed(false);
        FDroppedDown = false;
        throw;
    }
    SetButtonPressed(false);
    FDroppedDown = false;
}

void TUiCustomEdit::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TUiCustomEdit::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TUiCustomEdit::DrawDropButton(TRect Rect)
{
    TCanvas* c = FCanvas.get();
    const bool hot = FLook.InControl || FLook.MouseOver;
    TThemeServices* services = GlobalThemeServices();
    // The button follows the theming of the application, not UseThemes, which decides about the
    // frame. The canvas must already have a device context, which PaintFrame gives it.
    if (services->ThemingEnabled()) {
        if (FFlatButtons && !hot) {
            c->GetBrush()->SetColor(GetColor());
            c->FillRect(Rect);
            PaintDropDownArrow(c, Rect, vsWinXP, GetEnabled(), false);
        } else {
            Integer detail = kThemedDropNormal;
            // The order is the precedence: disabled wins over pressed, and pressed over hot.
            if (!GetEnabled())
                detail = kThemedDropDisabled;
            else if (FButtonPressed)
                detail = kThemedDropPressed;
            else if (hot)
                detail = kThemedDropHot;
            services->PaintElement(c->GetHandle(), TThemeServices::ComboBoxDetails(detail), Rect);
        }
        return;
    }
    if (!FFlatButtons) {
        UINT state = DFCS_SCROLLCOMBOBOX;
        if (FButtonPressed)
            state |= DFCS_PUSHED | DFCS_FLAT;
        if (!GetEnabled())
            state |= DFCS_INACTIVE;
        c->GetBrush()->SetColor(clBtnFace);
        DrawFrameControl(c->GetHandle(), &Rect, DFC_SCROLL, state);
        return;
    }
    TRect inner = Rect;
    if (hot) {
        if (FFlatButtonColor == clBtnFace) {
            // Swapping the two colours turns the raised bevel into a sunken one while the button
            // is pressed.
            const TColor light = FButtonPressed ? clBtnShadow : clBtnHighlight;
            const TColor dark = FButtonPressed ? clBtnHighlight : clBtnShadow;
            PaintBevel(c, Rect, light, inner, AllSides, 1, dark);
        } else {
            PaintColorStyledFrame(c, Rect, FFlatButtonColor, inner, FButtonPressed ? fsStatus : fsPopup);
        }
        c->GetBrush()->SetColor(FFlatButtonColor);
    } else {
        // A flat button at rest takes the field's own colour, so that only its arrow stands out.
        c->GetBrush()->SetColor(StateColor());
    }
    c->FillRect(inner);
    // Shifted after the fill, so only the arrow moves and the background stays inside the bevel. A
    // button of 81, 2, 98, 19 with a one-pixel bevel has the inner area 82, 3, 97, 18, and the
    // pressed arrow is placed in 83, 4, 98, 19.
    if (hot && FButtonPressed)
        OffsetRect(inner, 1, 1);
    PaintDropDownArrow(c, inner, vsClassic, GetEnabled(), false);
}
