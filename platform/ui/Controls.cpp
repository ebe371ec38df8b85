// The control classes: message routing, bounds and alignment, parent notifications,
// windows of windowed controls, painting of windowless children, keyboard and focus
// plumbing, mouse capture, drag and drop and the control canvas.
#include "platform/ui/Controls.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Icon.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Docking.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowImpl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

TMouse* Mouse = nullptr;

namespace plat {
namespace {

// Window handle to control, for windows whose procedure is ControlWindowProc. That procedure adds
// an entry at WM_NCCREATE and drops it at WM_NCDESTROY, so FindControl already answers while
// CreateWindowEx is still running.
std::unordered_map<HWND, TWinControl*>& ControlMap()
{
    static std::unordered_map<HWND, TWinControl*> m;
    return m;
}

// The windowless control for which its parent's window holds the mouse capture. When a windowed
// control captures, this stays null, because the system's capture window already names it.
TControl*& CaptureControlRef()
{
    static TControl* c = nullptr;
    return c;
}

// The control the mouse was last found over. UpdateMouseControl compares against it to send enter
// and leave, and the destructor of TControl clears it so that no message goes to a control that is
// gone.
TControl*& MouseControlRef()
{
    static TControl* c = nullptr;
    return c;
}

PopupMenuHandler& PopupHandler()
{
    static PopupMenuHandler h;
    return h;
}

// The canvases that hold a device context they fetched themselves. CreateHandle adds a canvas and
// FreeHandle removes it, so code that frees canvases in a loop has to walk a copy of this list.
std::vector<TControlCanvas*>& Canvases()
{
    static std::vector<TControlCanvas*> v;
    return v;
}

// ---- drag state ----
struct DragState {
    TDragObject* object = nullptr;
    bool ownsObject = false;
    TControl* source = nullptr;
    TControl* target = nullptr;
    TPoint startPos;
    Integer threshold = 0;
    bool started = false;     // past the threshold
    HWND captureWnd = nullptr;
    TPoint grab;              // a dock drag: the pressed point from the control's corner
};

DragState& Drag()
{
    static DragState d;
    return d;
}

} // namespace

void SetPopupMenuHandler(PopupMenuHandler handler) { PopupHandler() = std::move(handler); }

namespace {
MenuShortCutHandler& ShortCutHandler()
{
    static MenuShortCutHandler h;
    return h;
}
} // namespace

void SetMenuShortCutHandler(MenuShortCutHandler handler) { ShortCutHandler() = std::move(handler); }

bool MenuIsShortCut(TComponent* Menu, TWMKey& Message)
{
    return Menu && ShortCutHandler() && ShortCutHandler()(Menu, Message);
}

TControl* MouseControl() { return MouseControlRef(); }

// Exceptions from a control's message handling end here, at the application's handler, so they do
// not unwind through the window procedure. ELoopStalled is passed on for the test that stalled,
// and without an Application the exception goes on to the caller.
void SafeWindowProc(TControl* Control, TMessage& Message)
{
    try {
        Control->WindowProc(Message);
    } catch (const ELoopStalled&) {
        throw;
    } catch (...) {
        if (Application) Application->HandleException(Control);
        else throw;
    }
}

void UpdateMouseControl()
{
    POINT p;
    GetCursorPos(&p);
    TControl* control = FindDragTarget(p, true);
    TControl*& last = MouseControlRef();
    if (control == last) return;
    TControl* capture = GetCaptureControl();
    TControl* old = last;
    // The record changes before any message is sent, because a handler may bring this function
    // round again. After the leave message the record is checked once more: if that handler
    // destroyed the new control or the mouse moved to another, the enter message is not sent.
    last = control;
    // With the mouse captured only the capturing control hears about entering and leaving.
    if (old && (!capture || old == capture)) old->Perform(CM_MOUSELEAVE, 0, 0);
    if (control && MouseControlRef() == control && (!capture || control == capture))
        control->Perform(CM_MOUSEENTER, 0, 0);
}

} // namespace plat

using namespace plat;

// ---- helpers ---------------------------------------------------------------------------

TShiftState KeysToShiftState(Word Keys)
{
    TShiftState s;
    if (Keys & MK_SHIFT) s += ssShift;
    if (Keys & MK_CONTROL) s += ssCtrl;
    if (Keys & MK_LBUTTON) s += ssLeft;
    if (Keys & MK_RBUTTON) s += ssRight;
    if (Keys & MK_MBUTTON) s += ssMiddle;
    // The key flags of a mouse message have no bit for Alt, so its state is read from the
    // keyboard.
    if (GetKeyState(VK_MENU) < 0) s += ssAlt;
    return s;
}

TShiftState KeyDataToShiftState(Integer KeyData)
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
    // Bit 29 of a key message's lParam is the context code, set while Alt is held. It belongs to
    // this very key press, while the Shift and Ctrl states above come from GetKeyState.
    if (KeyData & 0x20000000) s += ssAlt;
    return s;
}

TShiftState KeyboardStateToShiftState()
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s += ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0) s += ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s += ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) s += ssMiddle;
    return s;
}

TShortCut ShortCut(Word Key, TShiftState Shift)
{
    // The key must fit in the low byte because the modifiers are added in the bits above it. A
    // code such as 0x141 gives scNone instead of mixing into the modifiers.
    if (Key & 0xFF00) return scNone;
    TShortCut r = Key;
    if (Shift.Contains(ssShift)) r |= scShift;
    if (Shift.Contains(ssCtrl)) r |= scCtrl;
    if (Shift.Contains(ssAlt)) r |= scAlt;
    return r;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift)
{
    // The reverse of ShortCut(): with the modifier bits masked off the key is left, and each of
    // those bits becomes a member of the shift state.
    Key = ShortCut & ~(scShift | scCtrl | scAlt);
    Shift = {};
    if (ShortCut & scShift) Shift += ssShift;
    if (ShortCut & scCtrl) Shift += ssCtrl;
    if (ShortCut & scAlt) Shift += ssAlt;
}

namespace {

const std::pair<TCursor, const char*> kCursorNames[] = {
    {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
    {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
};

} // namespace

bool CursorToIdent(LongInt Cursor, String& Ident)
{
    // An unnamed cursor leaves Ident untouched and returns false. CursorToString then writes the
    // number instead, which StringToCursor reads back through StrToInt.
    for (const auto& [c, name] : kCursorNames)
        if (c == Cursor) {
            Ident = name;
            return true;
        }
    return false;
}

bool IdentToCursor(const String& Ident, LongInt& Cursor)
{
    for (const auto& [c, name] : kCursorNames)
        if (SameText(Ident, name)) {
            Cursor = c;
            return true;
        }
    return false;
}

String CursorToString(TCursor Cursor)
{
    String ident;
    return CursorToIdent(Cursor, ident) ? ident : IntToStr(Cursor);
}

void GetCursorValues(void (*Proc)(const String& Name, void* Data), void* Data)
{
    for (const auto& entry : kCursorNames) Proc(entry.second, Data);
}

TCursor StringToCursor(const String& S)
{
    LongInt cursor = 0;
    return TCursor(IdentToCursor(S, cursor) ? cursor : StrToInt(S));
}

void MoveWindowOrg(HDC DC, Integer DX, Integer DY)
{
    POINT origin;
    GetWindowOrgEx(DC, &origin);
    // Moving the window origin back moves the drawing forward: from origin 0,0 a shift by 10,5
    // sets it to -10,-5, and a point drawn at 0,0 lands at 10,5. Shifts add up, so nested controls
    // can each move the origin by their own position.
    SetWindowOrgEx(DC, WrapSub(origin.X, DX), WrapSub(origin.Y, DY), nullptr);
}

TWinControl* FindControl(HWND Handle)
{
    auto& m = ControlMap();
    auto it = m.find(Handle);
    return it == m.end() ? nullptr : it->second;
}

bool IsVCLControl(HWND Handle) { return FindControl(Handle) != nullptr; }

namespace {

// Whether Control is one of the windowed controls inside Parent, at any depth. Pointers
// are only compared, so a control freed meanwhile is simply not found.
bool HoldsWinControl(TWinControl* Parent, const TWinControl* Control)
{
    for (Integer i = 0; i < Parent->GetControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(Parent->GetControls(i));
        if (child && (child == Control || HoldsWinControl(child, Control))) return true;
    }
    return false;
}

} // namespace

TWinControl* FindVCLWindow(const TPoint& Pos)
{
    HWND h = WindowFromPoint(Pos);
    // The window under the point may have no control of its own, such as a part that a window
    // class made for itself. Climbing the parents finds the nearest window that has one.
    while (h) {
        if (TWinControl* c = FindControl(h)) return c;
        h = GetParent(h);
    }
    return nullptr;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
    HWND h = WindowUnderPoint(Pos, !AllowDisabled);
    TWinControl* w = nullptr;
    while (h && !(w = FindControl(h))) h = GetParent(h);
    if (!w) return nullptr;
    // The windowed control is asked for a child at the point in its own client coordinates, which
    // is how windowless controls are found. Where it has none there, the windowed control itself
    // is the target.
    TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
    return c ? c : w;
}

TControl* GetCaptureControl()
{
    HWND h = GetCapture();
    TControl* result = FindControl(h);
    TControl* cc = CaptureControlRef();
    // The windowless control counts only while its own parent's window holds the capture. If the
    // capture has since gone to another window, the leftover entry is ignored.
    if (result && cc && cc->GetParent() == result) result = cc;
    return result;
}

// The previous capture ends first, whoever held it, so passing null simply releases the mouse. A
// windowless control borrows its parent's window and is recorded in CaptureControlRef; without a
// parent it can capture nothing. GetHandle creates the window when there is none yet.
void SetCaptureControl(TControl* Control)
{
    ReleaseCapture();
    CaptureControlRef() = nullptr;
    if (!Control) return;
    if (!Control->IsWindowed()) {
        if (!Control->GetParent()) return;
        CaptureControlRef() = Control;
        Control = Control->GetParent();
    }
    SetCapture(static_cast<TWinControl*>(Control)->GetHandle());
}

// The search goes to the topmost parent and asks whether that is a form. A form without a parent
// is its own answer, a form docked inside another gives the outer one, and a chain that ends in
// some other control gives null.
TCustomForm* GetParentForm(TControl* Control)
{
    if (!Control) return nullptr;
    while (Control->GetParent()) Control = Control->GetParent();
    return dynamic_cast<TCustomForm*>(Control);
}

TCustomForm* ValidParentForm(TControl* Control)
{
    TCustomForm* f = GetParentForm(Control);
    if (!f) throw EInvalidOperation("Control '" + (Control ? Control->GetName() : String()) + "' has no parent form");
    return f;
}

namespace {

struct MethodWindow {
    TWndMethod method;
};

std::unordered_map<HWND, std::unique_ptr<MethodWindow>>& MethodWindows()
{
    static std::unordered_map<HWND, std::unique_ptr<MethodWindow>> m;
    return m;
}

// The window procedure of the windows made by AllocateHWnd. Messages that arrive while there is no
// entry for the window, as during its creation, get the default handling.
LRESULT MethodWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    auto& m = MethodWindows();
    auto it = m.find(h);
    if (it == m.end() || !it->second->method) return DefWindowProc(h, msg, wp, lp);
    TMessage message;
    message.Msg = msg;
    message.WParam = wp;
    message.LParam = lp;
    // The method is copied before the call because it may deallocate its own window. That erases
    // the map entry, and the function would otherwise be destroyed while it runs.
    TWndMethod method = it->second->method;
    try {
        method(message);
    } catch (const ELoopStalled&) {
        throw;
    } catch (...) {
        if (Application) Application->HandleException(nullptr);
        else throw;
    }
    return message.Result;
}

} // namespace

HWND AllocateHWnd(TWndMethod Method)
{
    WNDCLASS wc;
    // The window class is registered at the first call and shared by the windows made later.
    if (!GetClassInfo(HInstance, "TPUtilWindow", &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = MethodWindowProc;
        wc.lpszClassName = "TPUtilWindow";
        RegisterClass(&wc);
    }
    HWND h = CreateWindowEx(WS_EX_TOOLWINDOW, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            HInstance, nullptr);
    if (h) MethodWindows()[h] = std::make_unique<MethodWindow>(MethodWindow{std::move(Method)});
    return h;
}

void DeallocateHWnd(HWND Wnd)
{
    // The entry goes before the window does, so the messages sent during destruction reach
    // DefWindowProc and not a method whose owner may be half torn down.
    MethodWindows().erase(Wnd);
    if (IsWindow(Wnd)) DestroyWindow(Wnd);
}

// ---- TSizeConstraints -------------------------------------------------------------------

void TSizeConstraints::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
        minHeight_ = s->minHeight_;
        maxHeight_ = s->maxHeight_;
        minWidth_ = s->minWidth_;
        maxWidth_ = s->maxWidth_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TSizeConstraints::Changed()
{
    // The control listens here: its ConstraintsChanged runs AdjustSize, which sends the present
    // size through CheckNewSize again and so applies the new limits at once.
    if (OnChange) OnChange(this);
}

void TSizeConstraints::SetMaxHeight(Integer Value)
{
    if (Value == maxHeight_) return;
    maxHeight_ = Value;
    // The limit just set wins and pulls the other with it, so that the minimum does not exceed the
    // maximum: with a minimum of 100, setting a maximum of 80 makes both 80. Zero means no limit
    // and pulls nothing.
    if (Value > 0 && Value < minHeight_) minHeight_ = Value;
    Changed();
}

void TSizeConstraints::SetMaxWidth(Integer Value)
{
    if (Value == maxWidth_) return;
    maxWidth_ = Value;
    if (Value > 0 && Value < minWidth_) minWidth_ = Value;
    Changed();
}

void TSizeConstraints::SetMinHeight(Integer Value)
{
    if (Value == minHeight_) return;
    minHeight_ = Value;
    // The same rule from the other side: with a maximum of 80, setting a minimum of 100 raises the
    // maximum to 100. A maximum of 0 stays unlimited.
    if (maxHeight_ > 0 && Value > maxHeight_) maxHeight_ = Value;
    Changed();
}

void TSizeConstraints::SetMinWidth(Integer Value)
{
    if (Value == minWidth_) return;
    minWidth_ = Value;
    if (maxWidth_ > 0 && Value > maxWidth_) maxWidth_ = Value;
    Changed();
}

// ---- TControlCanvas ------------------------------------------------------------------

TControlCanvas::~TControlCanvas()
{
    FreeHandle();
}

void TControlCanvas::SetControl(TControl* Value)
{
    if (control_ == Value) return;
    // The device context belongs to the old control's window and is clipped for that control, so
    // it is given back before the canvas changes hands.
    FreeHandle();
    control_ = Value;
}

// A canvas gets its device context when it is first needed. A windowed control uses its own
// window; a windowless one uses its parent's window, moved and clipped to its place. Without a
// control the plain canvas decides.
void TControlCanvas::CreateHandle()
{
    if (!control_) {
        TCanvas::CreateHandle();
        return;
    }
    if (!deviceContext_) {
        if (control_->IsWindowed()) {
            window_ = static_cast<TWinControl*>(control_)->GetHandle();
            deviceContext_ = GetDCEx(window_, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
        } else {
            TWinControl* p = control_->GetParent();
            if (!p) throw EInvalidOperation("Control '" + control_->GetName() + "' has no parent window");
            window_ = p->GetHandle();
            deviceContext_ = GetDCEx(window_, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
            // Windowless controls draw in their own coordinates, clipped to their bounds.
            SetViewportOrgEx(deviceContext_, control_->GetLeft(), control_->GetTop(), nullptr);
            // The viewport has been moved already, so these are the control's own coordinates. For
            // a control of 50 by 10 at 20,30 the clip covers 20,30 to 70,40 of the parent's
            // window.
            IntersectClipRect(deviceContext_, 0, 0, control_->GetWidth(), control_->GetHeight());
        }
        // From here on the destructor of TControl, TWinControl::DestroyWnd and FreeDeviceContexts
        // can find the canvas and release its context before the window goes.
        Canvases().push_back(this);
    }
    SetHandle(deviceContext_);
    UpdateTextFlags();
}

void TControlCanvas::FreeHandle()
{
    if (!deviceContext_) return;
    // The canvas lets go of the context before ReleaseDC gives it back, so it does not keep a
    // handle that is no longer its own. A canvas that merely borrowed a handle for painting has no
    // deviceContext_ and leaves this function above.
    SetHandle(nullptr);
    ReleaseDC(window_, deviceContext_);
    deviceContext_ = nullptr;
    window_ = nullptr;
    auto& v = Canvases();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void TControlCanvas::UpdateTextFlags()
{
    if (!control_) return;
    SetTextFlags(control_->UseRightToLeftAlignment() ? LongInt(ETO_RTLREADING) : 0);
}

void FreeDeviceContexts()
{
    // A copy, because each FreeHandle removes its canvas from the list being walked.
    auto list = Canvases();
    for (TControlCanvas* c : list) c->FreeHandle();
}

// ---- TControl ------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // WindowProc can be replaced, and Perform as well as SafeWindowProc go through it. Code that
    // puts its own function here sees a message before the virtual WndProc does and may pass it
    // on.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    font_ = std::make_unique<TFont>();
    font_->OnChange = TNotifyEvent([this](TObject* s) { FontChanged(s); });
    constraints_ = std::make_unique<TSizeConstraints>(this);
    constraints_->OnChange = TNotifyEvent([this](TObject* s) { ConstraintsChanged(s); });
}

TControl::~TControl()
{
    // The control is taken out of the places that point at it: the application, the mouse capture,
    // the mouse control, a running drag, the canvases and at last its parent. Anything new that
    // keeps a TControl pointer across messages needs the same care here.
    if (Application) Application->ControlDestroyed(this);
    if (CaptureControlRef() == this) {
        CaptureControlRef() = nullptr;
        ReleaseCapture();
    }
    if (MouseControlRef() == this) MouseControlRef() = nullptr;
    DragState& d = Drag();
    if (d.source == this || d.target == this) {
        // The target is forgotten first, so that when the control was source and target at once,
        // cancelling the drag sends no leave message to it. If it was only the target, the drag
        // goes on and looks for another.
        if (d.target == this) d.target = nullptr;
        if (d.source == this) CancelDrag();
    }
    for (TControlCanvas* c : std::vector<TControlCanvas*>(Canvases()))
        if (c->GetControl() == this) c->FreeHandle();
    SetParent(nullptr);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* Value)
{
    if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

void TControl::ReadState(TReader* Reader)
{
    // While this flag is set UpdateShowing treats the control as not showing, so no window is made
    // from half-read properties. Both ways out remove it, or the control could not appear
    // afterwards.
    controlState_ += csReadingState;
    try {
        TComponent::ReadState(Reader);
    } catch (...) {
        controlState_ -= csReadingState;
        throw;
    }
    controlState_ -= csReadingState;
    // What the stream left to the parent (a colour, font, hint or reading order of the
    // parent's) comes from the parent it was read into.
    if (parent_) {
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
        Perform(CM_PARENTFONTCHANGED, 0, 0);
        Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
        Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    }
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == popupMenuComponent_) {
        popupMenu_ = nullptr;
        popupMenuComponent_ = nullptr;
    }
    // The action is about to be destroyed, so the link to it must go too. SetAction asked for this
    // notice through FreeNotification.
    if (Operation == opRemove && AComponent && AComponent == GetAction()) SetAction(nullptr);
}

TBasicAction* TControl::GetAction() const { return actionLink_ ? actionLink_->GetAction() : nullptr; }

// The action link is made once, by the class that GetActionLinkClass names, and is then pointed at
// each later action; null drops it. The old action no longer has to tell this control of its end,
// and the new one has to.
void TControl::SetAction(TBasicAction* Value)
{
    if (Value == GetAction()) return;
    if (TBasicAction* old = GetAction()) old->RemoveFreeNotification(this);
    if (!Value) {
        actionLink_.reset();
        return;
    }
    if (!actionLink_) {
        TClass cls = GetActionLinkClass();
        auto* link = cls && cls->Factory ? dynamic_cast<TControlActionLink*>(cls->Factory(this)) : nullptr;
        if (!link) throw EInvalidOperation("The action link class of " + ClassName() + " makes no control action link");
        actionLink_.reset(link);
    }
    actionLink_->SetAction(Value);
    // The link is connected first, then the action's values are copied. While the action itself is
    // still being loaded the copy runs with CheckDefaults, which spares what the control already
    // has of its own.
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
    Value->FreeNotification(this);
}

TClass TControl::GetActionLinkClass() const { return TControlActionLink::StaticClass(); }
TClass TWinControl::GetActionLinkClass() const { return TWinControlActionLink::StaticClass(); }

void TControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (action) {
        // With CheckDefaults the caption is taken only when the control has none worth keeping: an
        // empty one or its own name. A button named Button1 with the caption Button1 takes the
        // action's caption, while one that says Save keeps it.
        if (!CheckDefaults || GetCaption().empty() || GetCaption() == GetName()) SetCaption(action->GetCaption());
        if (!CheckDefaults || GetEnabled()) SetEnabled(action->GetEnabled());
        if (!CheckDefaults || GetHint().empty()) SetHint(action->GetHint());
        if (!CheckDefaults || GetVisible()) SetVisible(action->GetVisible());
    }
    // The action runs on a click unless the control keeps a handler of its own.
    if (!CheckDefaults) OnClick = TNotifyEvent();
}

void TControl::InitiateAction()
{
    if (actionLink_) actionLink_->Update();
}

bool TControl::ExecuteAction(TBasicAction* Action)
{
    // The action decides whether this control is something it can work on. False tells the caller
    // to try the next candidate.
    if (!Action->HandlesTarget(this)) return false;
    Action->ExecuteTarget(this);
    return true;
}

bool TControl::UpdateAction(TBasicAction* Action)
{
    if (!Action->HandlesTarget(this)) return false;
    Action->UpdateTarget(this);
    return true;
}

void TControl::SetPopupMenuRef(TPopupMenu* Menu, TComponent* AsComponent)
{
    if (popupMenuComponent_) popupMenuComponent_->RemoveFreeNotification(this);
    popupMenu_ = Menu;
    popupMenuComponent_ = AsComponent;
    if (AsComponent) AsComponent->FreeNotification(this);
}

HWND TControl::GetParentHandle() const
{
    // The nearest parent that already has a window; no window is created for the question.
    for (TWinControl* p = parent_; p; p = p->GetParent())
        if (p->HandleAllocated()) return p->GetHandle();
    return nullptr;
}

TWinControl* TControl::GetTopParent()
{
    TWinControl* p = parent_;
    while (p && p->GetParent()) p = p->GetParent();
    return p;
}

void TControl::SetParent(TWinControl* AParent)
{
    if (parent_ == AParent) return;
    if (AParent == static_cast<TControl*>(this)) throw EInvalidOperation("A control cannot have itself as its parent");
    if (parent_) parent_->RemoveControl(this);
    if (AParent) {
        // InsertControl sets parent_ and puts the control in the parent's lists. The anchor
        // baseline is taken afterwards, as it needs the new parent's client area.
        AParent->InsertControl(this);
        UpdateAnchorRules();
    }
}

bool TControl::GetShowing() const
{
    // A control shows only when it is visible and its whole chain of parents shows, so the
    // question climbs up to the top.
    return visible_ && parent_ && parent_->GetShowing();
}

TRect TControl::GetClientRect() { return Rect(0, 0, width_, height_); }

void TControl::SetClientWidth(Integer Value) { SetClientSize({Value, GetClientHeight()}); }
void TControl::SetClientHeight(Integer Value) { SetClientSize({GetClientWidth(), Value}); }

void TControl::SetClientSize(TPoint Value)
{
    // The frame's part of the size added to a client size held as a size is.
    TRect c = GetClientRect();
    // The difference between the outer and the client size is the frame. A width of 110 with a
    // client width of 100 has a frame of 10, so asking for a client width of 200 sets a width of
    // 210.
    SetBounds(left_, top_, width_ - c.Right + std::clamp(Value.X, 0, plat::MaxChildReach),
              height_ - c.Bottom + std::clamp(Value.Y, 0, plat::MaxChildReach));
}

TPoint TControl::GetClientOrigin()
{
    if (!parent_) throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    TPoint p = parent_->GetClientOrigin();
    return {p.X + left_, p.Y + top_};
}

TPoint TControl::ClientToScreen(const TPoint& P)
{
    TPoint o = GetClientOrigin();
    return {WrapAdd(P.X, o.X), WrapAdd(P.Y, o.Y)};
}

TPoint TControl::ScreenToClient(const TPoint& P)
{
    TPoint o = GetClientOrigin();
    return {WrapSub(P.X, o.X), WrapSub(P.Y, o.Y)};
}

TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent)
{
    if (!AParent) AParent = parent_;
    if (!AParent) throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    TPoint r = P;
    TControl* c = this;
    // The offsets of each level are added until AParent is reached. Running off the top means that
    // AParent is not among the parents, which raises an exception instead of giving a wrong point.
    while (c && c != AParent) {
        r.X += c->left_;
        r.Y += c->top_;
        c = c->parent_;
    }
    if (!c) throw EInvalidOperation("Control '" + AParent->GetName() + "' is not a parent of '" + GetName() + "'");
    return r;
}

TPoint TControl::ParentToClient(const TPoint& P, TWinControl* AParent)
{
    TPoint o = ClientToParent({0, 0}, AParent);
    return {P.X - o.X, P.Y - o.Y};
}

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight)
{
    bool result = true;
    if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, result);
    return result;
}

bool TControl::CanAutoSize(Integer&, Integer&) { return true; }

void TControl::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight)
{
    if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

// Settles a wished size in turns: the resize event may change or refuse it, auto-sizing fits it to
// the contents, and the limits come last. The caller's values change only on success.
bool TControl::CheckNewSize(Integer& NewWidth, Integer& NewHeight)
{
    Integer w = NewWidth, h = NewHeight;
    if (!CanResize(w, h)) return false;
    if (autoSize_ && !CanAutoSize(w, h)) return false;
    Integer minW = constraints_->GetMinWidth(), minH = constraints_->GetMinHeight();
    Integer maxW = constraints_->GetMaxWidth(), maxH = constraints_->GetMaxHeight();
    ConstrainedResize(minW, minH, maxW, maxH);
    if (maxW > 0 && w > maxW) w = maxW;
    // The minimum is applied after the maximum and so wins when an event handler sets them
    // crosswise: a width of 50 with a maximum of 60 and a minimum of 80 ends as 80.
    if (minW > 0 && w < minW) w = minW;
    if (maxH > 0 && h > maxH) h = maxH;
    if (minH > 0 && h < minH) h = minH;
    NewWidth = w;
    NewHeight = h;
    return true;
}

namespace {

// A control's place and size as its window can have them (a control without a window
// as a child window's): a stream, a setting or a caller asking for more is held there,
// so that no edge or offset computed from them overflows.
void HoldBounds(const TControl* Control, Integer& Left, Integer& Top, Integer& Width, Integer& Height)
{
    // Only a windowed control without a parent is placed on the screen. The others are held to the
    // range of a child window, even before they have one.
    const bool screenWindow = Control->IsWindowed() && !Control->GetParent();
    const TRect held = plat::HeldWindowRect(!screenWindow, Left, Top, Width, Height);
    Left = held.Left;
    Top = held.Top;
    Width = held.Width();
    Height = held.Height();
}

} // namespace

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (!CheckNewSize(AWidth, AHeight)) return;
    HoldBounds(this, ALeft, ATop, AWidth, AHeight);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    // The old place is repainted while the fields still describe it. It is passed as not opaque,
    // because the control is leaving and the parent's background has to come back there.
    InvalidateControl(visible_, false);
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    // The new place becomes the anchor baseline before the parent aligns. Otherwise the pass that
    // RequestAlign starts would work from the old baseline and move an anchored control back.
    UpdateAnchorRules();
    Invalidate();
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    RequestAlign();
    if (!GetComponentState().Contains(csLoading)) Resize();
}

void TControl::UpdateBoundsRect(const TRect& R)
{
    UpdateAnchorRules();
    left_ = R.Left;
    top_ = R.Top;
    width_ = R.Width();
    height_ = R.Height();
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::SetAlign(TAlign Value)
{
    if (align_ == Value) return;
    align_ = Value;
    // A new alignment puts the anchors back to left and top. A caller that wants other anchors
    // with it has to set them afterwards, as FlipChildren does.
    anchors_ = TAnchors{akLeft, akTop};
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value)
{
    if (anchors_ == Value) return;
    anchors_ = Value;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    // The baseline is frozen while the parent is placing its children. Each pass then starts from
    // the same bounds and the same parent size, so the rounding of one pass does not add to that
    // of the next.
    if (parent_ && parent_->inAlign_) return;
    if (!parent_) {
        anchorRulesValid_ = false;
        return;
    }
    TRect pc = parent_->GetClientRect();
    // The parent's client size and the control's bounds are kept as a pair. DoAlign moves an
    // anchored control by the difference between this size and the client size it finds later.
    anchorParentSize_ = {pc.Width(), pc.Height()};
    anchorBounds_ = GetBoundsRect();
    anchorRulesValid_ = true;
}

void TControl::RequestAlign()
{
    if (parent_) parent_->AlignControl(this);
}

void TControl::SetAutoSize(bool Value)
{
    if (autoSize_ == Value) return;
    autoSize_ = Value;
    if (Value) AdjustSize();
}

void TControl::AdjustSize()
{
    // Setting the same bounds again is not idle: CheckNewSize runs auto-sizing and the limits over
    // them and may come out with another size. While loading this is left out, as the children or
    // limits may not be there yet.
    if (!GetComponentState().Contains(csLoading)) SetBounds(left_, top_, width_, height_);
}

void TControl::ConstraintsChanged(TObject*) { AdjustSize(); }

void TControl::SetVisible(bool Value)
{
    if (visible_ == Value) return;
    VisibleChanging();
    visible_ = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    // The dock site is told apart from the parent, since the two need not be the same control.
    if (hostDockSite_) hostDockSite_->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), CM_VISIBLECHANGED);
    RequestAlign();
}

void TControl::Show()
{
    // The parents hear of it first and pass it up, so that one which shows its children
    // selectively can bring this one forward before it becomes visible.
    if (parent_) parent_->ShowControl(this);
    SetVisible(true);
}

void TControl::SetEnabled(bool Value)
{
    if (enabled_ == Value) return;
    enabled_ = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value)
{
    if (color_ == Value) return;
    color_ = Value;
    // A colour set here is the control's own, so it stops following the parent. When the colour
    // comes from the parent, the handler of CM_PARENTCOLORCHANGED sets the flag again after this
    // call; the other properties shared with the parent work the same way.
    parentColor_ = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value)
{
    if (parentColor_ == Value) return;
    parentColor_ = Value;
    if (parent_ && !GetComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*)
{
    // Runs on each change of the font object, also when the parent's font or the desktop font is
    // assigned to it. Those callers therefore set their flag again after Assign; set before, it
    // would be lost here.
    parentFont_ = false;
    desktopFont_ = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetDesktopFont(bool Value)
{
    if (Value && Screen) font_->Assign(Screen->GetIconFont());   // ends a desktop font first
    desktopFont_ = Value;
}

void TControl::SetParentFont(bool Value)
{
    if (parentFont_ == Value) return;
    parentFont_ = Value;
    // While the control is being read the parent's font is not fetched yet. ReadState sends this
    // message once the stream is done, and by then it is known whether the font was stored with
    // the control.
    if (parent_ && !GetComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCtl3D(bool Value)
{
    if (ctl3D_ == Value) return;
    ctl3D_ = Value;
    parentCtl3D_ = false;
    Perform(CM_CTL3DCHANGED, 0, 0);
}

void TControl::SetParentCtl3D(bool Value)
{
    if (parentCtl3D_ == Value) return;
    parentCtl3D_ = Value;
    if (parent_ && !GetComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value)
{
    if (biDiMode_ == Value) return;
    biDiMode_ = Value;
    parentBiDiMode_ = false;
    Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value)
{
    if (parentBiDiMode_ == Value) return;
    parentBiDiMode_ = Value;
    if (parent_ && !GetComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// ---- right to left ----

LongInt TControl::DrawTextBiDiModeFlags(LongInt Flags) const
{
    LongInt result = Flags;
    // For a right-to-left control the sides are swapped: text asked for on the right goes left,
    // text on the left goes right, and centred text stays where it is.
    if (UseRightToLeftAlignment()) {
        // DT_LEFT is no bit: taking DT_RIGHT away aligns left.
        if (result & DT_RIGHT) result &= ~LongInt(DT_RIGHT);
        else if (!(result & DT_CENTER)) result |= DT_RIGHT;
    }
    if (UseRightToLeftReading()) result |= DT_RTLREADING;
    return result;
}

void TWinControl::FlipChildren(bool AllLevels)
{
    if (GetControlCount() == 0) return;
    const Integer width = GetClientWidth();
    auto otherSide = [](TAnchors anchors) {
        const bool left = anchors.Contains(akLeft), right = anchors.Contains(akRight);
        anchors -= akLeft;
        anchors -= akRight;
        if (left) anchors += akRight;
        if (right) anchors += akLeft;
        return anchors;
    };
    std::vector<TControl*> children;
    for (Integer i = 0; i < GetControlCount(); ++i) children.push_back(GetControls(i));
    // Aligned children are placed once, at the end, from their mirrored positions: the
    // outermost on the left becomes the outermost on the right.
    DisableAlign();
    try {
        for (TControl* c : children) {
            const TAnchors anchors = otherSide(c->GetAnchors());
            // The distance to the right edge becomes the distance to the left: in a client width
            // of 200 a child at 10 with a width of 50 goes to 140, leaving 10 on its right.
            c->SetBounds(width - c->GetLeft() - c->GetWidth(), c->GetTop(), c->GetWidth(), c->GetHeight());
            if (c->GetAlign() == alLeft) c->SetAlign(alRight);
            else if (c->GetAlign() == alRight) c->SetAlign(alLeft);
            // The mirrored anchors were worked out before the alignment changed and are set after
            // it, because SetAlign resets the anchors.
            c->SetAnchors(anchors);
        }
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
    if (AllLevels)
        for (TControl* c : children)
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->FlipChildren(true);
    Perform(CM_ALLCHILDRENFLIPPED, 0, 0);
}

void TControl::SetShowHint(bool Value)
{
    if (showHint_ == Value) return;
    showHint_ = Value;
    parentShowHint_ = false;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value)
{
    if (parentShowHint_ == Value) return;
    parentShowHint_ = Value;
    if (parent_ && !GetComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value)
{
    if (cursor_ == Value) return;
    cursor_ = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

// The text is fetched by messages and not from text_, so a control with a window answers with what
// the window holds now, such as what the user typed. The extra byte is for the terminator, and the
// length really copied decides the result.
String TControl::GetText()
{
    Integer len = GetTextLen();
    if (len <= 0) return {};
    std::vector<char> buf(size_t(len) + 1);
    Integer got = GetTextBuf(buf.data(), len + 1);
    return String(buf.data(), size_t(got));
}

void TControl::SetText(const String& Value)
{
    if (GetText() == Value) return;
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    TextChanged();
}

void TControl::TextChanged()
{
    Perform(CM_TEXTCHANGED, 0, 0);
    // The site holding a docked control shows its text (a page's tab, a caption bar).
    if (hostDockSite_) hostDockSite_->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), CM_TEXTCHANGED);
}

Integer TControl::GetTextLen() { return Integer(Perform(WM_GETTEXTLENGTH, 0, 0)); }

Integer TControl::GetTextBuf(char* Buffer, Integer BufSize)
{
    return Integer(Perform(WM_GETTEXT, WPARAM(Max(BufSize, 0)), reinterpret_cast<LPARAM>(Buffer)));
}

void TControl::SetTextBuf(const char* Buffer)
{
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Buffer ? Buffer : ""));
    TextChanged();
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque)
{
    if (!IsVisible || !parent_ || !parent_->HandleAllocated()) return;
    TRect r = GetBoundsRect();
    // The background is erased unless the control covers its place or the parent paints its whole
    // area itself, in which case erasing would only flicker.
    bool erase = !(IsOpaque || parent_->GetControlStyle().Contains(csOpaque));
    InvalidateRect(parent_->GetHandle(), &r, erase);
}

void TControl::Invalidate() { InvalidateControl(visible_, controlStyle_.Contains(csOpaque)); }

void TControl::Update()
{
    if (parent_) parent_->Update();
}

void TControl::Repaint()
{
    if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
    // An opaque control can be drawn at once over what is there. PaintControls starts with this
    // control and goes on with the later ones, which lie above it, all clipped to its bounds. A
    // control that lets the background through needs the parent's painting, so it is invalidated
    // and updated.
    if (controlStyle_.Contains(csOpaque)) {
        HDC dc = GetDC(parent_->GetHandle());
        IntersectClipRect(dc, left_, top_, left_ + width_, top_ + height_);
        parent_->PaintControls(dc, this);
        ReleaseDC(parent_->GetHandle(), dc);
    } else {
        Invalidate();
        Update();
    }
}

// Delivers a message straight to the control and returns its result. No queue and no window are
// involved, so it also works for windowless controls and for those whose window does not exist
// yet.
LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    WindowProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message)
{
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        // A control that wants no double clicks sees a second press as an ordinary one. The
        // distance is the same for the three buttons: 0x203 becomes 0x201 for the left, 0x206
        // becomes 0x204 for the right.
        if (!controlStyle_.Contains(csDoubleClicks) &&
            (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK))
            Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        switch (Message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (dragMode_ == dmAutomatic) {
                // With automatic dragging the press goes to the drag and not to Dispatch, so it
                // raises no mouse event and sets no click state.
                BeginDrag(false);
                return;
            }
            controlState_ += csLButtonDown;
            break;
        case WM_LBUTTONUP:
            controlState_ -= csLButtonDown;
            break;
        default:
            break;
        }
    }
    Dispatch(Message);
}

void TControl::SendCancelMode(TControl* Sender)
{
    // A press on one control may have to end something in another, such as an open list. The
    // focused control of the form is told, with the pressed control in LParam, so that it can see
    // whether the press was on a part of its own.
    TCustomForm* f = GetParentForm(this);
    if (f && f->HandleAllocated()) {
        TWinControl* focused = f->GetFocusedControl();
        if (focused && focused != Sender && focused->HandleAllocated())
            focused->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
    }
}

void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift)
{
    if (controlStyle_.Contains(csNoStdEvents)) return;
    MouseDown(Button, KeysToShiftState(Word(Message.Keys)) + Shift, Message.XPos, Message.YPos);
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button)
{
    if (controlStyle_.Contains(csNoStdEvents)) return;
    MouseUp(Button, KeysToShiftState(Word(Message.Keys)), Message.XPos, Message.YPos);
}

void TControl::Click()
{
    // A handler of the control's own comes before the action. ActionChange clears the handler when
    // an action is assigned at run time, so such a click runs the action. While designing, the
    // action does not run.
    if (OnClick) OnClick(this);
    else if (actionLink_ && !GetComponentState().Contains(csDesigning)) actionLink_->Execute(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    // The general wheel event is asked first, and only when it leaves the turn unhandled does the
    // event for the direction follow. False in the end lets the message go on to the default
    // handling.
    if (!handled) {
        if (WheelDelta < 0) handled = DoMouseWheelDown(Shift, MousePos);
        else if (WheelDelta > 0) handled = DoMouseWheelUp(Shift, MousePos);
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

bool TControl::GetMouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value)
{
    if (GetMouseCapture() == Value) return;
    SetCaptureControl(Value ? this : nullptr);
}

void TControl::SetZOrder(bool TopMost)
{
    if (!parent_) return;
    // The end of the list is the top: PaintControls draws from the front to the back, and
    // ControlAtPos searches from the back.
    auto& v = parent_->controls_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    if (TopMost) v.push_back(this);
    else v.insert(v.begin(), this);
    Invalidate();
}

void TControl::ScaleBy(Integer M, Integer D) { ChangeScale(M, D); }

void TControl::ChangeScale(Integer M, Integer D)
{
    if (M == D) return;
    Integer l = MulDiv(left_, M, D), t = MulDiv(top_, M, D);
    // The right and bottom edges are scaled, not the size, so that neighbours still meet. At 3/2 a
    // control from 3 to 6 goes to 5 to 9 and gets a width of 4; scaling its width of 3 alone would
    // give 5 and overlap a neighbour that starts at 6 and goes to 9.
    Integer w = MulDiv(left_ + width_, M, D) - l, h = MulDiv(top_ + height_, M, D) - t;
    SetBounds(l, t, w, h);
    if (!parentFont_) font_->SetSize(MulDiv(font_->GetSize(), M, D));
}

void TControl::Dispatch(TMessage& Message)
{
    auto& mouse = MessageAs<TWMMouse>(Message);
    // Mouse messages reach the window class's own handling (DefaultHandler) first, then
    // the control's capture, click and mouse events.
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        SendCancelMode(this);
        DefaultHandler(Message);
        if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
        // Remembers that the press began here. The release makes a click only with this mark, so a
        // button pressed elsewhere and let go over this control does nothing.
        if (controlStyle_.Contains(csClickEvents)) controlState_ += csClicked;
        DoMouseDown(mouse, mbLeft, {});
        break;
    case WM_LBUTTONDBLCLK:
        SendCancelMode(this);
        DefaultHandler(Message);
        if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
        if (controlStyle_.Contains(csClickEvents)) DblClick();
        DoMouseDown(mouse, mbLeft, {ssDouble});
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        DefaultHandler(Message);
        DoMouseDown(mouse, mbRight, Message.Msg == WM_RBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        DefaultHandler(Message);
        DoMouseDown(mouse, mbMiddle, Message.Msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
        break;
    case WM_LBUTTONUP:
        DefaultHandler(Message);
        // The capture is given up before Click runs, so a handler that opens a dialog does not
        // find the mouse still held by this control.
        if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(false);
        if (controlState_.Contains(csClicked)) {
            // The mark is cleared before Click, as the handler may run a message loop. A release
            // outside the client area clears it without a click. OnMouseUp follows after OnClick.
            controlState_ -= csClicked;
            if (PtInRect(GetClientRect(), mouse.Pos())) Click();
        }
        DoMouseUp(mouse, mbLeft);
        break;
    case WM_RBUTTONUP:
        DoMouseUp(mouse, mbRight);
        if (!IsWindowed() && parent_) {
            // A right click asks for the context menu, as the window system does for windows.
            TPoint p = ClientToScreen(mouse.Pos());
            Perform(WM_CONTEXTMENU, 0, PointToLParam(p.X, p.Y));
            // The result tells TWinControl::WndProc that the release was dealt with. With 0 it
            // would pass the message to DefWindowProc, which would ask for a context menu a second
            // time.
            Message.Result = 1;
        } else {
            DefaultHandler(Message);
        }
        break;
    case WM_MBUTTONUP:
        DefaultHandler(Message);
        DoMouseUp(mouse, mbMiddle);
        break;
    case WM_MOUSEMOVE:
        DefaultHandler(Message);
        if (!controlStyle_.Contains(csNoStdEvents))
            MouseMove(KeysToShiftState(Word(mouse.Keys)), mouse.XPos, mouse.YPos);
        break;
    case WM_MOUSEWHEEL:
        // The wheel goes round through CM_MOUSEWHEEL, which derived classes can handle, and
        // reaches the window class only when that returns 0.
        Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
        if (!Message.Result) DefaultHandler(Message);
        break;
    case CM_MOUSEWHEEL: {
        auto& w = MessageAs<TWMMouseWheel>(Message);
        TShiftState shift = KeysToShiftState(Word(w.Keys));
        Message.Result = DoMouseWheel(shift, w.WheelDelta, {w.XPos, w.YPos}) ? 1 : 0;
        break;
    }
    case WM_CONTEXTMENU: {
        TPoint pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        // A context menu asked for from the keyboard carries the point -1,-1 instead of a place.
        // The event handler gets it unchanged, and the menu opens at the control's top left
        // corner.
        bool fromKeyboard = pt.X == -1 && pt.Y == -1;
        TPoint local = fromKeyboard || (!parent_ && !IsWindowed()) ? pt : ScreenToClient(pt);
        bool handled = false;
        DoContextPopup(local, handled);
        // A handler that deals with the request keeps the control's own popup menu from opening.
        // With neither a handler nor a menu, the default handling passes the request on; for a
        // windowed control that leads to its parent.
        if (handled) {
            Message.Result = 1;
            break;
        }
        if (popupMenu_ && PopupHandler()) {
            TPoint at = pt;
            if (fromKeyboard) at = ClientToScreen({0, 0});
            PopupHandler()(popupMenu_, this, at);
            Message.Result = 1;
            break;
        }
        DefaultHandler(Message);
        break;
    }
    case WM_GETTEXT: {
        Integer n = 0;
        CopyText(text_, reinterpret_cast<char*>(Message.LParam), Integer(Message.WParam), n);
        Message.Result = n;
        break;
    }
    case WM_GETTEXTLENGTH:
        Message.Result = LRESULT(text_.size());
        break;
    case WM_SETTEXT:
        text_ = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
        Message.Result = 1;
        break;
    case WM_CANCELMODE:
        // The press ends: the capture goes and the button comes up where nothing is, so
        // its later release clicks nothing.
        if (GetCaptureControl() == this) {
            SetCaptureControl(nullptr);
            // A release at -1,-1 lies outside the client area: the click mark set by the press is
            // cleared and OnMouseUp runs, but Click does not.
            Perform(WM_LBUTTONUP, 0, PointToLParam(-1, -1));
        }
        break;
    case CM_VISIBLECHANGED:
        InvalidateControl(true, visible_ && controlStyle_.Contains(csOpaque));
        break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    case CM_PARENTCOLORCHANGED:
        if (parentColor_ && parent_) {
            // A sender may put the colour itself into LParam, with WParam not 0; otherwise the
            // parent is asked. SetColor ends the following of the parent, so the flag is put back
            // on the next line.
            SetColor(Message.WParam ? TColor(Message.LParam) : parent_->GetColor());
            parentColor_ = true;
        }
        break;
    case CM_PARENTFONTCHANGED:
        if (parentFont_ && parent_) {
            if (Message.WParam) font_->Assign(reinterpret_cast<TFont*>(Message.LParam));
            else font_->Assign(parent_->GetFont());
            // Assign has run FontChanged, which cleared this flag, so it is set again here for the
            // next change of the parent's font to get through.
            parentFont_ = true;
        }
        break;
    case CM_PARENTCTL3DCHANGED:
        if (parentCtl3D_ && parent_) {
            SetCtl3D(parent_->GetCtl3D());
            parentCtl3D_ = true;
        }
        break;
    case CM_PARENTSHOWHINTCHANGED:
        if (parentShowHint_ && parent_) {
            SetShowHint(parent_->GetShowHint());
            parentShowHint_ = true;
        }
        break;
    case CM_PARENTBIDIMODECHANGED:
        if (parentBiDiMode_ && parent_) {
            SetBiDiMode(parent_->GetBiDiMode());
            parentBiDiMode_ = true;
        }
        break;
    case CM_BIDIMODECHANGED:
        // Text and parts drawn by side change places.
        Invalidate();
        break;
    case CM_HITTEST:
        Message.Result = HTCLIENT;
        break;
    case CM_MOUSEENTER:
        // Each parent hears of it in turn, with the child in LParam. The event itself runs only
        // with LParam 0, that is for the control the mouse is really on, and not for the parents
        // that are merely told.
        if (parent_) parent_->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
        if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (parent_) parent_->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
        if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
        break;
    case CM_DRAG: {
        auto& d = MessageAs<TCMDrag>(Message);
        TDragRec* rec = d.DragRec;
        TPoint p = ScreenToClient(rec->Pos);
        switch (d.DragMessage) {
        case dmDragEnter:
        case dmDragLeave:
        case dmDragMove: {
            bool accept = true;
            TDragState st = d.DragMessage == dmDragEnter ? dsDragEnter : d.DragMessage == dmDragLeave ? dsDragLeave : dsDragMove;
            // Handlers get the dragged control as the source when the drag object has one, and the
            // drag object itself otherwise.
            TObject* src = rec->Source->GetControl() ? static_cast<TObject*>(rec->Source->GetControl()) : rec->Source;
            DragOver(src, p.X, p.Y, st, accept);
            Message.Result = accept ? 1 : 0;
            break;
        }
        case dmDragDrop: {
            TObject* src = rec->Source->GetControl() ? static_cast<TObject*>(rec->Source->GetControl()) : rec->Source;
            DragDrop(src, p.X, p.Y);
            break;
        }
        default:
            break;
        }
        break;
    }
    default:
        DefaultHandler(Message);
        break;
    }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    // Without a handler nothing is accepted. With one the answer starts as true, so the handler
    // has to refuse what it does not want.
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject)
{
    if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, Integer X, Integer Y)
{
    if (OnEndDock) OnEndDock(this, Target, X, Y);
}

void TControl::DoStartDock(TDragDockObject*& DragObject)
{
    if (OnStartDock) OnStartDock(this, DragObject);
}

// ---- drag and drop -------------------------------------------------------------------------

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) { return Accepted ? crDrag : crNoDrop; }

void TBaseDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool)
{
    if (control_) control_->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y)
{
    if (Accepted && GetControl()) return GetControl()->GetDragCursor();
    return TDragObject::GetDragCursor(Accepted, X, Y);
}

// The functions that run a drag set the state of the drag object through these calls, while its
// users can only read it.
struct DragMachinery {
    static void SetTarget(TDragObject* o, TObject* t) { o->dragTarget_ = t; }
    static void SetPos(TDragObject* o, TPoint p) { o->dragPos_ = p; }
    static void SetDropped(TDragObject* o, bool v) { o->dropped_ = v; }
    static void SetCancelling(TDragObject* o, bool v) { o->cancelling_ = v; }
};

namespace {

// The record lives on this function's stack, so a target may read it during the message but must
// not keep its address. A null target counts as a refusal.
LRESULT SendDragMessage(TControl* target, TDragMessage msg, TDragObject* source, TPoint pos)
{
    if (!target) return 0;
    TDragRec rec;
    rec.Pos = pos;
    rec.Source = source;
    rec.Target = target;
    rec.Docking = dynamic_cast<TDragDockObject*>(source) != nullptr;
    TMessage m;
    m.Msg = CM_DRAG;
    m.WParam = WPARAM(msg);
    m.LParam = reinterpret_cast<LPARAM>(&rec);
    target->WindowProc(m);
    return m.Result;
}

// The mouse has gone far enough and the drag object is chosen. A handler of the start event may
// supply its own, which DragDone deletes only when its AutoFree says so; without one a standard
// object is made for the source and deleted at the end. Dock drags have their own event and class.
void StartDragging()
{
    DragState& d = Drag();
    d.started = true;
    TDragObject* obj = nullptr;
    if (d.source->GetDragKind() == dkDock) {
        TDragDockObject* dock = nullptr;
        d.source->DoStartDock(dock);
        if (dock) {
            d.object = dock;
            d.ownsObject = dock->AutoFree;
        } else {
            d.object = new TDragDockObject(d.source);
            d.ownsObject = true;
        }
        return;
    }
    d.source->DoStartDrag(obj);
    if (obj) {
        d.object = obj;
        d.ownsObject = obj->AutoFree;
    } else {
        d.object = new TDragControlObject(d.source);
        d.ownsObject = true;
    }
}

void DragTo(TPoint pos)
{
    DragState& d = Drag();
    if (!d.started) {
        // The drag begins as soon as one direction reaches the threshold: with 5, a move by 4,4
        // still waits and a move by 5,0 starts. With a threshold of 0 the first call starts it.
        if (std::abs(pos.X - d.startPos.X) < d.threshold && std::abs(pos.Y - d.startPos.Y) < d.threshold) return;
        StartDragging();
    }
    TControl* target = nullptr;
    if (auto* dock = dynamic_cast<TDragDockObject*>(d.object)) {
        // Until a site says where it would go, the control follows the mouse.
        TControl* c = dock->GetControl();
        // The rectangle keeps the point where the control was grabbed under the mouse: grabbed
        // 10,5 from its corner and now at 200,100, it lies at 190,95.
        dock->SetDockRect(Bounds(pos.X - d.grab.X, pos.Y - d.grab.Y, c->GetWidth(), c->GetHeight()));
        dock->SetDropOnControl(nullptr);
        dock->SetDropAlign(alNone);
        target = FindDockTarget(pos, c);
    } else {
        target = FindDragTarget(pos, false);
    }
    DragMachinery::SetPos(d.object, pos);
    if (target != d.target) {
        // The old target hears the leave before the new one hears the enter, and the new target is
        // recorded in between. The move message below is sent at each step, also right after an
        // enter, and its answer picks the cursor.
        if (d.target) SendDragMessage(d.target, dmDragLeave, d.object, pos);
        d.target = target;
        DragMachinery::SetTarget(d.object, target);
        if (target) SendDragMessage(target, dmDragEnter, d.object, pos);
    }
    bool accepted = target && SendDragMessage(target, dmDragMove, d.object, pos) != 0;
    TCursor c = d.object->GetDragCursor(accepted, pos.X, pos.Y);
    if (Screen) SetCursor(Screen->GetCursors(c));
}

void DragDone(bool drop)
{
    DragState& d = Drag();
    if (!d.source) return;
    // The state is copied and the global one cleared before any message goes out. Handlers may
    // then start another drag or show a dialog, and a CancelDrag from inside them finds no source
    // and does nothing.
    DragState state = d;
    d = DragState();
    if (state.captureWnd && GetCapture() == state.captureWnd) ReleaseCapture();
    if (!state.started) {
        // Never got past the threshold: the press was a click after all.
        return;
    }
    TPoint pos;
    GetCursorPos(&pos);
    bool accepted = false;
    if (state.target) {
        // The target is asked one last time at the place of release. A refusal, or a cancelled
        // drag, turns into a leave message, so the target can take back what it was showing.
        accepted = drop && SendDragMessage(state.target, dmDragMove, state.object, pos) != 0;
        if (!accepted) SendDragMessage(state.target, dmDragLeave, state.object, pos);
    }
    DragMachinery::SetDropped(state.object, accepted);
    DragMachinery::SetCancelling(state.object, !drop);
    if (accepted) SendDragMessage(state.target, dmDragDrop, state.object, pos);
    TObject* target = accepted ? static_cast<TObject*>(state.target) : nullptr;
    TPoint local = pos;
    // A target gets the point in its own client coordinates. When nothing was dropped there is no
    // target, and Finished receives the screen position.
    if (target) local = state.target->ScreenToClient(pos);
    // The source learns the outcome in either case, with a null target when nothing took the drop.
    // Only after that may the object be deleted.
    state.object->Finished(target, local.X, local.Y, accepted);
    if (state.ownsObject) delete state.object;
    if (Screen) SetCursor(Screen->GetCursors(Screen->GetCursor() == crDefault ? crArrow : Screen->GetCursor()));
}

} // namespace

void TControl::BeginDrag(bool Immediate, Integer Threshold)
{
    DragState& d = Drag();
    if (d.source) return;
    // A negative threshold means the one set for the mouse, or 5 while there is no mouse object.
    if (Threshold < 0) Threshold = Mouse ? Mouse->GetDragThreshold() : 5;
    d.source = this;
    GetCursorPos(&d.startPos);
    d.threshold = Threshold;
    if (dragKind_ == dkDock) {
        const TPoint corner = parent_ ? parent_->ClientToScreen({left_, top_}) : TPoint{left_, top_};
        // The distance from the control's corner to the mouse, both taken on the screen; DragTo
        // subtracts it to place the moving rectangle.
        d.grab = {d.startPos.X - corner.X, d.startPos.Y - corner.Y};
    }
    // The drag owns the mouse until the button is released.
    HWND capture = IsWindowed() ? static_cast<TWinControl*>(this)->GetHandle() : GetParentHandle();
    d.captureWnd = capture;
    // The window holds the capture for the drag itself, so an earlier capture for a windowless
    // child must not stay recorded.
    CaptureControlRef() = nullptr;
    if (capture) SetCapture(capture);
    if (Immediate) {
        // An immediate drag does not wait for the threshold. The call of DragTo at the starting
        // point finds the target and sets the cursor without waiting for the mouse to move.
        StartDragging();
        DragTo(d.startPos);
    }
}

void TControl::EndDrag(bool Drop)
{
    if (Drag().source == this) DragDone(Drop);
}

bool TControl::Dragging() const { return Drag().source == this && Drag().started; }

TDragObject* DragObjectInProgress() { return Drag().started ? Drag().object : nullptr; }

void CancelDrag()
{
    if (Drag().source) DragDone(false);
}

namespace plat {

// The message loop offers a message here before dispatching it, and true means that the drag has
// used it up. Moves and the Escape key belong to the drag from the press on, even before the
// threshold.
bool DragHandlesMessage(tagMSG& Msg)
{
    DragState& d = Drag();
    if (!d.source) return false;
    switch (Msg.message) {
    case WM_MOUSEMOVE: {
        POINT p = Msg.pt;
        DragTo(p);
        return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        // Released before the mouse went far enough: no drag, the press was a click and
        // the control gets its button-up.
        bool started = d.started;
        // DragDone clears the drag state, which is why started was read beforehand. It is also the
        // answer: a real drag swallows the release, a mere click passes it on.
        DragDone(true);
        return started;
    }
    case WM_KEYDOWN:
        if (Msg.wParam == VK_ESCAPE) {
            DragDone(false);
            return true;
        }
        return false;
    case WM_CAPTURECHANGED:
        return false;
    default:
        return false;
    }
}

} // namespace plat

// ---- TMouse --------------------------------------------------------------------------------

HWND TMouse::GetCapture() const { return ::GetCapture(); }

void TMouse::SetCapture(HWND Value)
{
    if (Value) ::SetCapture(Value);
    else ReleaseCapture();
}

TPoint TMouse::GetCursorPos() const
{
    POINT p;
    ::GetCursorPos(&p);
    return p;
}

void TMouse::SetCursorPos(const TPoint& Value) { ::SetCursorPos(Value.X, Value.Y); }

Integer TMouse::GetWheelScrollLines() const
{
    // The system writes its setting over this value; 3 is what remains when it does not.
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return Integer(lines);
}

// ---- TWinControl --------------------------------------------------------------------------

namespace {

// Set while GetClientRect calls CreateParams for a control without a window. CreateParams then
// leaves out the parent's handle, because fetching it would create the parent's window just to
// answer a question about size.
bool probingParams = false;   // CreateParams asked only for styles: no parent handle

} // namespace

LRESULT ControlWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    TWinControl* c = FindControl(h);
    // The first message of a new window carries the control that CreateWindowHandle passed as the
    // creation parameter. Handle and map entry are set here, so the later messages sent during
    // creation already reach the control.
    if (!c && msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        c = cs ? static_cast<TWinControl*>(cs->lpCreateParams) : nullptr;
        if (c) {
            c->handle_ = h;
            ControlMap()[h] = c;
            // A child window without an id takes its handle value, so GetDlgItem and
            // the WM_MEASUREITEM sent while the window is made find this control.
            if ((GetWindowLong(h, GWL_STYLE) & WS_CHILD) && GetWindowLongPtr(h, GWLP_ID) == 0)
                SetWindowLongPtr(h, GWLP_ID, reinterpret_cast<LONG_PTR>(h));
        }
    }
    if (!c) return DefWindowProc(h, msg, wp, lp);
    TMessage m;
    m.Msg = msg;
    m.WParam = wp;
    m.LParam = lp;
    SafeWindowProc(c, m);
    // This is the last message of a window, so the map entry goes now. The control's handle is
    // cleared only if it still names this window, as the control may have another by then.
    if (msg == WM_NCDESTROY) {
        auto& map = ControlMap();
        auto it = map.find(h);
        if (it != map.end()) {
            if (it->second->handle_ == h) it->second->handle_ = nullptr;
            map.erase(it);
        }
    }
    return m.Result;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner)
{
    brush_ = std::make_unique<TBrush>();
    brush_->SetColor(color_);
    defWndProc_ = DefWindowProc;
}

TWinControl::~TWinControl()
{
    // Marks the control as being destroyed before anything is taken apart. AlignControl then does
    // nothing, so removing the children one by one does not rearrange those that are left.
    Destroying();
    if (parent_) RemoveFocus(true);
    if (handle_) DestroyWindowHandle();
    // Children go with their parent, whoever owns them.
    while (!controls_.empty() || !winControls_.empty()) {
        TControl* c = !winControls_.empty() ? static_cast<TControl*>(winControls_.back()) : controls_.back();
        // RemoveControl takes the child off the lists, which lets the loop end, and leaves it
        // without a parent when its destructor runs.
        RemoveControl(c);
        delete c;
    }
    // Leaves the parent now, while this is still a windowed control: the parent keeps
    // windowed children in lists of their own.
    SetParent(nullptr);
}

TWinControl* TWinControl::CreateParented(HWND ParentWindow)
{
    // Freed again when no window can be made in that parent.
    std::unique_ptr<TWinControl> c(new TWinControl(nullptr));
    c->SetParentWindow(ParentWindow);
    return c.release();
}

TWinControl* TWinControl::FromHandle(HWND Wnd) { return FindControl(Wnd); }

HWND TWinControl::GetHandle()
{
    HandleNeeded();
    return handle_;
}

void TWinControl::HandleNeeded()
{
    if (handle_) return;
    // The parent's window comes first, since a child window has to be created inside it. The climb
    // goes on to the top of the chain.
    if (parent_) parent_->HandleNeeded();
    CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value)
{
    // A control with a parent control takes its window from that, so a foreign parent window is
    // ignored then.
    if (parent_ || parentWindow_ == Value) return;
    if (handle_ && Value && parentWindow_) {
        ::SetParent(handle_, Value);
    } else {
        // Unless the window can simply move from one foreign parent to another, it is dropped, and
        // UpdateControlState makes it again in the new parent if the control is to show.
        DestroyHandle();
    }
    parentWindow_ = Value;
    UpdateControlState();
}

// Collects what the window will be made with. Derived classes change the result, and GetClientRect
// reads the styles from here too when there is no window, so a frame or scroll bar that is missing
// here makes that computed client area wrong.
void TWinControl::CreateParams(TCreateParams& Params)
{
    Params = TCreateParams{};
    Params.Caption = text_;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (controlStyle_.Contains(csAcceptsControls)) {
        Params.Style |= WS_CLIPCHILDREN;
        Params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!GetEnabled()) Params.Style |= WS_DISABLED;
    if (tabStop_) Params.Style |= WS_TABSTOP;
    if (!probingParams) Params.WndParent = parent_ ? parent_->GetHandle() : parentWindow_;
    Params.X = left_;
    Params.Y = top_;
    Params.Width = width_;
    Params.Height = height_;
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WindowClass.lpfnWndProc = DefWindowProc;
    Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    Params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName)
{
    WNDCLASS wc;
    if (!GetClassInfo(HInstance, ControlClassName, &wc))
        throw EInvalidOperation(String("Window class ") + ControlClassName + " is not registered");
    // The copied class brings its window procedure along. CreateWnd keeps that one in defWndProc_
    // and registers ControlWindowProc in its place, so the control sees messages first and
    // DefaultHandler passes them on to the original class.
    Params.WindowClass = wc;
    Params.WindowClass.lpszClassName = nullptr;
}

void TWinControl::CreateHandle()
{
    if (handle_) return;
    // A window made while another control's styles are probed (its client area asked for
    // before it has a window, say a drop-down naming its owner's window) is a real one and
    // takes its parent's window.
    const bool probing = probingParams;
    probingParams = false;
    try {
        CreateWnd();
    } catch (...) {
        probingParams = probing;
        throw;
    }
    probingParams = probing;
    if (!handle_) return;
    // Windowed children keep the z-order of the child list: later ones lie on top.
    if (parent_) {
        auto& v = parent_->winControls_;
        auto it = std::find(v.begin(), v.end(), this);
        HWND below = nullptr;
        for (auto j = it == v.end() ? v.end() : it + 1; j != v.end(); ++j)
            if ((*j)->handle_) { below = (*j)->handle_; break; }
        if (below) {
            // Insert just under the next later sibling: find the window above it.
            HWND above = GetWindow(below, GW_HWNDPREV);
            SetWindowPos(handle_, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
            if (above == nullptr) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        } else {
            SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    // The system may have given the window another size or place than asked for, so the real
    // bounds are read back. The font follows, and auto-sizing comes last, when the client area can
    // be measured on the window.
    UpdateBounds();
    Perform(WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetHandle()), 1);
    if (GetAutoSize()) AdjustSize();
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    if (params.WndParent == nullptr && (params.Style & WS_CHILD) && !parentWindow_)
        throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    defWndProc_ = params.WindowClass.lpfnWndProc ? params.WindowClass.lpfnWndProc : DefWindowProc;
    WNDCLASS existing;
    bool registered = GetClassInfo(HInstance, params.WinClassName.c_str(), &existing);
    // A class of this name is kept only when it already leads to ControlWindowProc. One registered
    // with another procedure is replaced, or the new window's messages would not reach the
    // control.
    if (!registered || existing.lpfnWndProc != ControlWindowProc) {
        if (registered) UnregisterClass(params.WinClassName.c_str(), HInstance);
        WNDCLASS wc = params.WindowClass;
        wc.lpfnWndProc = ControlWindowProc;
        wc.hInstance = HInstance;
        wc.lpszClassName = params.WinClassName.c_str();
        if (!RegisterClass(&wc)) throw EOutOfResources("Error creating window class " + params.WinClassName);
    }
    creatingWindow_ = true;
    try {
        CreateWindowHandle(params);
    } catch (...) {
        creatingWindow_ = false;
        throw;
    }
    creatingWindow_ = false;
    // No handle means that creation failed, and also that the window was destroyed again while it
    // was being made.
    if (!handle_) throw EOutOfResources("Error creating window");
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params)
{
    HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                            Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, HInstance,
                            this);
    if (h) handle_ = h;
}

void TWinControl::DestroyHandle()
{
    if (!handle_) return;
    // The children go first through their own DestroyHandle, so that each saves its text. Left to
    // the system, their windows would vanish together with this one.
    for (TWinControl* c : winControls_) c->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd()
{
    // The text survives the window.
    if (handle_) {
        Integer len = GetWindowTextLength(handle_);
        std::vector<char> buf(size_t(len) + 1);
        Integer got = GetWindowText(handle_, buf.data(), len + 1);
        text_.assign(buf.data(), size_t(got));
    }
    for (TControlCanvas* c : std::vector<TControlCanvas*>(Canvases()))
        if (c->GetControl() == this || (c->GetControl() && c->GetControl()->GetParent() == this)) c->FreeHandle();
    DestroyWindowHandle();
    showing_ = false;
}

void TWinControl::DestroyWindowHandle()
{
    controlState_ += csDestroyingHandle;
    HWND h = handle_;
    if (h) DestroyWindow(h);
    controlState_ -= csDestroyingHandle;
    handle_ = nullptr;
}

void TWinControl::RecreateWnd()
{
    // Without a window there is nothing to do: the changed settings are read by CreateParams when
    // a window is made.
    if (handle_) Perform(CM_RECREATEWND, 0, 0);
}

TControl* TWinControl::GetControls(Integer Index) const
{
    Integer n = Integer(controls_.size());
    if (Index < 0 || Index >= GetControlCount())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    // One numbering covers both lists, the windowless children first. With 3 windowless and 2
    // windowed ones, index 3 is the first windowed child.
    if (Index < n) return controls_[size_t(Index)];
    return winControls_[size_t(Index - n)];
}

void TWinControl::ListAdd(TControl* AControl)
{
    if (AControl->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(AControl);
        winControls_.push_back(w);
        // Tab order and z-order start out alike, in the order of insertion, but are kept in
        // separate lists so that SetTabOrder and SetZOrder change one without the other.
        tabList_.push_back(w);
    } else {
        controls_.push_back(AControl);
    }
}

void TWinControl::ListRemove(TControl* AControl)
{
    if (AControl->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(AControl);
        winControls_.erase(std::remove(winControls_.begin(), winControls_.end(), w), winControls_.end());
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
    } else {
        controls_.erase(std::remove(controls_.begin(), controls_.end(), AControl), controls_.end());
    }
}

void TWinControl::InsertControl(TControl* AControl)
{
    // Listeners hear of a new child twice: before it is in the lists, and through CM_CONTROLCHANGE
    // when it has its place, its parent's properties and its alignment. RemoveControl sends the
    // two in the opposite order.
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
    ListAdd(AControl);
    AControl->parent_ = this;
    // While either side is being read from a stream, colours, fonts, window and alignment have to
    // wait. ReadState catches up on them when the stream is done.
    if (!GetComponentState().Contains(csReading) && !AControl->GetComponentState().Contains(csReading)) {
        AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
        AControl->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
        if (AControl->IsWindowed()) {
            static_cast<TWinControl*>(AControl)->UpdateControlState();
        } else if (handle_) {
            AControl->Invalidate();
        }
        AlignControl(AControl);
    }
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl)
{
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (AControl->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(AControl);
        w->RemoveFocus(true);
        // The focus and the window are given up while the control is still in its parent, because
        // finding the form to take the focus from needs the chain of parents. A windowless child
        // is invalidated here for the same reason.
        w->DestroyHandle();
    } else if (handle_) {
        AControl->InvalidateControl(AControl->GetVisible(), false);
    }
    ListRemove(AControl);
    AControl->parent_ = nullptr;
    // A docked control leaving its parent leaves its dock site, which need not be the
    // parent (a page control hosts its clients on pages).
    if (TWinControl* site = AControl->hostDockSite_) site->UnDockClient(AControl);
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (!GetComponentState().Contains(csDestroying)) Realign();
}

void TWinControl::SetParent(TWinControl* AParent)
{
    if (GetParent() == AParent) return;
    // A parent inside the control itself would make its chain of parents a ring.
    if (AParent && AParent != this && ContainsControl(AParent))
        throw EInvalidOperation("A control cannot have one of its own children as its parent");
    if (AParent && handle_ && !GetParent()) {
        // A top-level window becoming a child is made again as a child window.
        DestroyHandle();
    }
    TControl::SetParent(AParent);
    // Leaving its parent took its window; a form that leaves it becomes a window of the
    // desktop, made and shown again when it is visible (a docked form floated off).
    if (AParent || !GetComponentState().Contains(csDestroying)) UpdateControlState();
}

// A control contains itself by this test, which is why SetParent checks for that case separately.
bool TWinControl::ContainsControl(TControl* Control) const
{
    while (Control && Control != this) Control = Control->GetParent();
    return Control == this;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls)
{
    auto hit = [&](TControl* c) {
        if (!(c->GetVisible() || c->GetComponentState().Contains(csDesigning))) return false;
        if (!AllowDisabled && !c->GetEnabled()) return false;
        TPoint p{Pos.X - c->GetLeft(), Pos.Y - c->GetTop()};
        if (!PtInRect(Rect(0, 0, c->GetWidth(), c->GetHeight()), p)) return false;
        // Inside its rectangle a control may still let a point through by answering the hit test
        // with 0, and the search goes on with the controls below it.
        return c->Perform(CM_HITTEST, 0, PointToLParam(p.X, p.Y)) != 0;
    };
    if (AllowWinControls) {
        // Windows lie above windowless controls: the last in z-order order wins.
        for (auto it = winControls_.rbegin(); it != winControls_.rend(); ++it)
            if (hit(*it)) return *it;
    }
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (hit(*it)) return *it;
    return nullptr;
}

TWinControl* TWinControl::FindChildControl(const String& ControlName)
{
    for (TWinControl* c : winControls_)
        if (SameText(c->GetName(), ControlName)) return c;
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message)
{
    // The message goes to a copy of the lists, since a handler may add or remove children. It
    // stops at the first child that sets a result, so a notice meant for all of them must be
    // answered with 0.
    std::vector<TControl*> all(controls_.begin(), controls_.end());
    all.insert(all.end(), winControls_.begin(), winControls_.end());
    for (TControl* c : all) {
        c->WindowProc(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(Cardinal Msg)
{
    TMessage m;
    m.Msg = Msg;
    Broadcast(m);
}

// Paints the control and its windowed children into DC with the control's top-left at
// X, Y: the way to picture a control without its window being on screen.
void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY)
{
    if (!DeltaX && !DeltaY) return;
    bool visible = HandleAllocated() && IsWindowVisible(GetHandle());
    // A visible window moves its pixels and child windows together. The windowed children below
    // then only read their new places back, while children of a hidden window are moved one by
    // one.
    if (visible) ScrollWindow(GetHandle(), DeltaX, DeltaY, nullptr, nullptr);
    for (TControl* c : controls_) {
        // The fields are changed directly, not through SetBounds, which would repaint each child
        // and start an alignment although their places relative to each other stay the same.
        c->left_ = WrapAdd(c->left_, DeltaX);
        c->top_ = WrapAdd(c->top_, DeltaY);
    }
    for (TWinControl* c : winControls_) {
        if (!c->HandleAllocated()) {
            c->left_ = WrapAdd(c->left_, DeltaX);
            c->top_ = WrapAdd(c->top_, DeltaY);
        } else if (!visible) {
            SetWindowPos(c->GetHandle(), nullptr, WrapAdd(c->GetLeft(), DeltaX), WrapAdd(c->GetTop(), DeltaY), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        c->UpdateBounds();
    }
    // The scrolled place becomes the anchor baseline, or the next alignment would put anchored
    // children back where they were before.
    for (TControl* c : controls_) c->UpdateAnchorRules();
}

void TWinControl::PaintTo(HDC DC, Integer X, Integer Y)
{
    controlState_ += csPaintCopy;
    Integer saved = SaveDC(DC);
    MoveWindowOrg(DC, X, Y);
    IntersectClipRect(DC, 0, 0, width_, height_);
    if (handle_) {
        Window* w = WindowOf(handle_);
        // The frame is drawn only where the window has one, that is when the client area does not
        // fill the window. The origin then moves to the client area for the rest.
        if (w && w->client != Bounds(0, 0, w->rect.Width(), w->rect.Height())) DefaultNcPaint(w, DC);
        MoveWindowOrg(DC, w ? w->client.Left : 0, w ? w->client.Top : 0);
        TRect cr = GetClientRect();
        IntersectClipRect(DC, 0, 0, cr.Width(), cr.Height());
    }
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
    // The device context travels in WParam, which tells the paint handlers to draw there and not
    // to begin a paint of the window. Windowed children follow in z-order, the top one last.
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    for (TWinControl* c : winControls_)
        if (c->GetVisible()) c->PaintTo(DC, c->GetLeft(), c->GetTop());
    RestoreDC(DC, saved);
    controlState_ -= csPaintCopy;
}

TTabOrder TWinControl::GetTabOrder() const
{
    if (!parent_) return -1;
    auto& v = parent_->tabList_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? TTabOrder(-1) : TTabOrder(it - v.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value)
{
    if (!parent_) return;
    auto& v = parent_->tabList_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    Integer count = Integer(v.size());
    // An order outside the list means the last place: with 4 controls both -1 and 9 become 3.
    // After the erase 3 entries are left, so inserting at 3 appends.
    if (Value < 0 || Value >= count) Value = TTabOrder(count - 1);
    v.erase(it);
    v.insert(v.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value)
{
    if (tabStop_ == Value) return;
    tabStop_ = Value;
    if (handle_) {
        LONG style = GetWindowLong(handle_, GWL_STYLE);
        SetWindowLong(handle_, GWL_STYLE, Value ? (style | LONG(WS_TABSTOP)) : (style & ~LONG(WS_TABSTOP)));
    }
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::ShowControl(TControl*)
{
    if (GetParent()) GetParent()->ShowControl(this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List)
{
    for (TWinControl* c : tabList_) {
        // Each control is followed at once by those inside it, so tabbing enters a panel, goes
        // through its fields and then moves on to the panel's neighbour.
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

bool TWinControl::CanFocus()
{
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    // One hidden or disabled parent is enough to refuse the focus. The form itself is not tested,
    // so a control can be made the active one before its form shows.
    for (TControl* c = this; c && c != form; c = c->GetParent())
        if (!c->GetVisible() || !c->GetEnabled()) return false;
    return true;
}

bool TWinControl::Focused() { return handle_ && GetFocus() == handle_; }

void TWinControl::SetFocus()
{
    if (TCustomForm* form = GetParentForm(this)) {
        form->FocusControl(this);
    } else if (parentWindow_) {
        ::SetFocus(GetHandle());
    } else {
        ValidParentForm(this);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    Integer count = Integer(list.size());
    auto found = std::find(list.begin(), list.end(), CurControl);
    // When the current control is not in the list, the start is chosen so that the first step
    // lands on the end wanted: forward from the last entry to 0, backward from 0 to the last.
    Integer start = found == list.end() ? (GoForward ? count - 1 : 0) : Integer(found - list.begin());
    Integer i = start;
    do {
        if (GoForward) {
            if (++i == count) i = 0;
        } else {
            if (i == 0) i = count;
            --i;
        }
        TWinControl* c = list[size_t(i)];
        // The loop tests an entry after stepping and stops when it is back at the start, so the
        // list is gone through once. The current control itself is not an answer, and null means
        // that no other one will do.
        if (c != CurControl && c->CanFocus() && (!CheckTabStop || c->GetTabStop()) &&
            (!CheckParent || c->GetParent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectFirst()
{
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    TWinControl* c = FindNextControl(nullptr, true, true, false);
    // When nothing is a tab stop, the first control that can take the focus at all will do.
    if (!c) c = FindNextControl(nullptr, true, false, false);
    if (c) c->SetFocus();
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // A search by tab stops goes through the whole subtree, as the Tab key does. A search that
    // ignores them stays among the direct children, as the arrow keys do in a group.
    TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
    if (c) c->SetFocus();
}

void TWinControl::RemoveFocus(bool Removing)
{
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

// Calls nest, and each one needs its EnableAlign, also when an exception passes; until the last of
// them requests are only noted.
void TWinControl::DisableAlign() { ++alignLevel_; }

void TWinControl::EnableAlign()
{
    if (--alignLevel_ == 0 && controlState_.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl)
{
    if (GetComponentState().Contains(csDestroying) || GetComponentState().Contains(csLoading)) return;
    if (alignLevel_ != 0) {
        // The request is remembered as a flag and not by control, so however many arrive,
        // EnableAlign makes up for them with one pass over all children.
        controlState_ += csAlignmentNeeded;
        return;
    }
    // Placing a child makes it ask for alignment in its turn. With alignment off such a request
    // only sets the flag, which is cleared before EnableAlign below; otherwise each pass would
    // start the next one.
    DisableAlign();
    TRect r = GetClientRect();
    try {
        AlignControls(AControl, r);
    } catch (...) {
        controlState_ -= csAlignmentNeeded;
        EnableAlign();
        throw;
    }
    controlState_ -= csAlignmentNeeded;
    EnableAlign();
}

void TWinControl::AdjustClientRect(TRect&) {}

bool TWinControl::CustomAlignInsertBefore(TControl* C1, TControl* C2)
{
    bool before = false;
    if (OnAlignInsertBefore) OnAlignInsertBefore(this, C1, C2, before);
    return before;
}

void TWinControl::CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                      Integer& NewHeight, TRect& AlignRect)
{
    if (OnAlignPosition) OnAlignPosition(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
}

// Places the visible children of one alignment and takes the room they use out of Rect, which the
// later alignments then share. Designing counts as visible. Children without alignment come in
// only when their anchors differ from left and top.
void TWinControl::DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect)
{
    // Says which of two controls lies nearer to the edge and is placed first. Bottom and right
    // compare the far edges, since the outermost control there is the one with the largest.
    auto insertBefore = [&](TControl* c1, TControl* c2) {
        switch (AAlign) {
        case alTop: return c1->GetTop() < c2->GetTop();
        case alBottom: return c1->GetTop() + c1->GetHeight() >= c2->GetTop() + c2->GetHeight();
        case alLeft: return c1->GetLeft() < c2->GetLeft();
        case alRight: return c1->GetLeft() + c1->GetWidth() >= c2->GetLeft() + c2->GetWidth();
        case alCustom: return CustomAlignInsertBefore(c1, c2);
        default: return false;
        }
    };
    auto wanted = [&](TControl* c) {
        if (!(c->GetVisible() || c->GetComponentState().Contains(csDesigning))) return false;
        if (c->GetAlign() != AAlign) return false;
        if (AAlign == alNone) return c->GetAnchors() != TAnchors{akLeft, akTop} && c->anchorRulesValid_;
        return true;
    };
    std::vector<TControl*> list;
    // The control that caused the pass enters first and the others are sorted around it. At alTop
    // and alLeft it therefore stays ahead of one with an equal position, which lets a control be
    // dropped in front of its neighbour.
    if (AControl && wanted(AControl)) list.push_back(AControl);
    auto consider = [&](TControl* c) {
        if (c == AControl || !wanted(c)) return;
        size_t j = 0;
        while (j < list.size() && !insertBefore(c, list[j])) ++j;
        list.insert(list.begin() + ptrdiff_t(j), c);
    };
    // By index: a handler placing custom-aligned controls may add or remove children.
    for (size_t i = 0; i < controls_.size(); ++i) consider(controls_[i]);
    for (size_t i = 0; i < winControls_.size(); ++i) consider(winControls_[i]);
    // Only controls anchored other than left and top follow the client area's size. Most
    // passes place nothing, and the size is not free to ask (a control without a window
    // works it out from its style).
    const TRect client = AAlign == alNone && !list.empty() ? GetClientRect() : TRect();
    for (TControl* c : list) {
        Integer l = c->GetLeft(), t = c->GetTop(), w = c->GetWidth(), h = c->GetHeight();
        switch (AAlign) {
        case alTop: l = Rect.Left; t = Rect.Top; w = Rect.Width(); break;
        case alBottom: l = Rect.Left; t = Rect.Bottom - h; w = Rect.Width(); break;
        case alLeft: l = Rect.Left; t = Rect.Top; h = Rect.Height(); break;
        case alRight: l = Rect.Right - w; t = Rect.Top; h = Rect.Height(); break;
        case alClient: l = Rect.Left; t = Rect.Top; w = Rect.Width(); h = Rect.Height(); break;
        case alCustom: CustomAlignPosition(c, l, t, w, h, Rect); break;
        case alNone: {
            // Anchored sides keep their distance to the parent's matching side.
            TAnchors a = c->GetAnchors();
            const TRect& ob = c->anchorBounds_;
            // The change of the parent's client area since the baseline was taken. Recorded at 300
            // and now 360 wide, dx is 60: a control anchored left and right grows by 60, one
            // anchored only to the right moves by 60.
            Integer dx = client.Width() - c->anchorParentSize_.X;
            Integer dy = client.Height() - c->anchorParentSize_.Y;
            l = ob.Left;
            w = ob.Width();
            if (a.Contains(akRight)) {
                if (a.Contains(akLeft)) w = ob.Width() + dx;
                else l = ob.Left + dx;
            } else if (!a.Contains(akLeft) && c->anchorParentSize_.X > 0) {
                // Anchored to neither side, the control keeps its centre in proportion. From 100
                // with a width of 50 the centre is 125 of 300; at 360 it goes to 150, which puts
                // the left edge at 125.
                l = MulDiv(ob.Left + ob.Width() / 2, client.Width(), c->anchorParentSize_.X) - ob.Width() / 2;
            }
            t = ob.Top;
            h = ob.Height();
            if (a.Contains(akBottom)) {
                if (a.Contains(akTop)) h = ob.Height() + dy;
                else t = ob.Top + dy;
            } else if (!a.Contains(akTop) && c->anchorParentSize_.Y > 0) {
                t = MulDiv(ob.Top + ob.Height() / 2, client.Height(), c->anchorParentSize_.Y) - ob.Height() / 2;
            }
            break;
        }
        default: break;
        }
        // A parent made smaller than its margins can give a negative size, which is held at 0. The
        // baseline stays unchanged during the pass, so the control gets its proper size back when
        // the parent grows again.
        c->SetBounds(l, t, Max(w, 0), Max(h, 0));
        // The room left shrinks by what the control really took (constraints may differ).
        switch (AAlign) {
        case alTop: Rect.Top += c->GetHeight(); break;
        case alBottom: Rect.Bottom -= c->GetHeight(); break;
        case alLeft: Rect.Left += c->GetWidth(); break;
        case alRight: Rect.Right -= c->GetWidth(); break;
        default: break;
        }
    }
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
    AdjustClientRect(Rect);
    bool saved = inAlign_;
    // Tells UpdateAnchorRules that the moves to come are made by the parent. The old value is
    // restored, not simply cleared, because passes may be nested.
    inAlign_ = true;
    try {
        // The order decides who gets the corners: top and bottom take the full width, left and
        // right the height between them, and alClient what is left. With 200 by 100, a top bar of
        // 20 leaves a left panel a height of 80.
        for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) DoAlign(a, AControl, Rect);
    } catch (...) {
        inAlign_ = saved;
        throw;
    }
    inAlign_ = saved;
    if (TDockTree* tree = DockTree()) {
        // A client resized from outside keeps its size: an auto-sized site grows to it
        // before the tree shares the site out again.
        if (AControl && AControl->hostDockSite_ == this) {
            tree->ControlResized(AControl);
            if (showing_ && GetAutoSize()) AdjustSize();
        }
        tree->ResetBounds(false);
    }
    ControlsAligned();
    if (showing_ && GetAutoSize()) AdjustSize();
}

bool TWinControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    std::vector<TControl*> all(controls_.begin(), controls_.end());
    all.insert(all.end(), winControls_.begin(), winControls_.end());
    bool any = false;
    TRect extent;
    for (TControl* c : all) {
        // A child that fills the client area takes its size from this control, so it cannot help
        // to decide that size.
        if (!c->GetVisible() || c->GetAlign() == alClient) continue;
        TRect b = c->GetBoundsRect();
        if (!any) extent = b;
        else UnionRect(extent, extent, b);
        any = true;
    }
    if (!any) return true;
    TRect cr = GetClientRect();
    // What the frame adds to the client area. If the children reach to 90 and the frame takes 4,
    // the new width is 94. With no child to measure, the wished size was left as it is above.
    Integer ncW = width_ - cr.Width(), ncH = height_ - cr.Height();
    // The side its alignment sets stays as the parent makes it.
    const TAlign align = GetAlign();
    if (align == alNone || align == alLeft || align == alRight) NewWidth = Max(0, extent.Right) + ncW;
    if (align == alNone || align == alTop || align == alBottom) NewHeight = Max(0, extent.Bottom) + ncH;
    return true;
}

TRect TWinControl::GetClientRect()
{
    // A window is asked directly. Without one the frame is worked out from the styles that
    // CreateParams would give, so children can be aligned before any window exists.
    if (handle_) {
        RECT r;
        ::GetClientRect(handle_, &r);
        return r;
    }
    // Without a window the client area is what the window's frame would leave.
    TCreateParams p;
    bool saved = probingParams;
    probingParams = true;
    try {
        CreateParams(p);
    } catch (...) {
        probingParams = saved;
        throw;
    }
    probingParams = saved;
    // A trial rectangle shows the thickness of the frame: if 100 by 100 grows to 104 by 104, the
    // frame takes 4 each way. Scroll bars are no part of that calculation, so their styles are
    // masked out and their widths taken off below.
    RECT outer = Rect(0, 0, 100, 100);
    AdjustWindowRectEx(&outer, p.Style & ~(WS_VSCROLL | WS_HSCROLL), false, p.ExStyle);
    const TRect bevel = FrameBevelSides();
    Integer w = width_ - (outer.Width() - 100) - 2 * borderWidth_ - bevel.Left - bevel.Right;
    Integer h = height_ - (outer.Height() - 100) - 2 * borderWidth_ - bevel.Top - bevel.Bottom;
    if (p.Style & WS_VSCROLL) w -= GetSystemMetrics(SM_CXVSCROLL);
    if (p.Style & WS_HSCROLL) h -= GetSystemMetrics(SM_CYHSCROLL);
    return Rect(0, 0, Max(w, 0), Max(h, 0));
}

TPoint TWinControl::GetClientOrigin()
{
    // With neither a window nor a parent the stored position has to do. In the other cases
    // GetHandle creates the window if need be, since only the system knows where it lies on the
    // screen.
    if (!handle_ && !parent_) return {left_, top_};
    POINT p{0, 0};
    ::ClientToScreen(GetHandle(), &p);
    return p;
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (!CheckNewSize(AWidth, AHeight)) return;
    HoldBounds(this, ALeft, ATop, AWidth, AHeight);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    if (handle_ && !IsIconic(handle_)) {
        // The fields are not set here: moving the window sends WM_WINDOWPOSCHANGED and WM_SIZE,
        // whose handlers read the bounds back through UpdateBounds and realign the children.
        SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        bool sized = AWidth != width_ || AHeight != height_;
        left_ = ALeft;
        top_ = ATop;
        width_ = AWidth;
        height_ = AHeight;
        if (handle_) SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        // Without a window no WM_SIZE arrives, so the children are aligned from here.
        if (sized && !handle_) Realign();
    }
    UpdateAnchorRules();
    RequestAlign();
}

void TWinControl::UpdateBounds()
{
    if (!handle_) return;
    RECT r;
    GetWindowRect(handle_, &r);
    HWND p = ::GetParent(handle_);
    // GetWindowRect answers in screen coordinates, while a child's position is counted from its
    // parent's client area, so both corners are converted. A top-level window keeps its screen
    // position.
    if ((GetWindowLong(handle_, GWL_STYLE) & WS_CHILD) && p) {
        POINT pts[2] = {r.TopLeft(), r.BottomRight()};
        MapWindowPoints(nullptr, p, pts, 2);
        r = {pts[0].X, pts[0].Y, pts[1].X, pts[1].Y};
    }
    left_ = r.Left;
    top_ = r.Top;
    width_ = r.Width();
    height_ = r.Height();
    UpdateAnchorRules();
}

void TWinControl::UpdateShowing()
{
    bool show = (GetVisible() && (!GetComponentState().Contains(csDesigning) || !controlStyle_.Contains(csNoDesignVisible))) &&
                !controlState_.Contains(csReadingState);
    if (show) {
        // The window is made before those of the children, which need it as their parent. The
        // children are brought up to date from a copy of the list, before this control itself is
        // shown, so the whole appears at once and not piece by piece.
        if (!handle_) CreateHandle();
        std::vector<TWinControl*> kids = winControls_;
        for (TWinControl* c : kids) c->UpdateShowing();
    }
    // A hidden control keeps its window and is merely hidden, so showing it again is quick and
    // loses nothing.
    if (handle_ && showing_ != show) {
        showing_ = show;
        try {
            Perform(CM_SHOWINGCHANGED, 0, 0);
        } catch (...) {
            // If showing failed, the flag goes back to the truth, so that the next attempt is not
            // taken for done.
            showing_ = !show;
            throw;
        }
    }
}

void TWinControl::ReadState(TReader* Reader)
{
    TControl::ReadState(Reader);
    UpdateControlState();
}

void TWinControl::UpdateControlState()
{
    TWinControl* c = this;
    while (c->GetParent()) {
        c = c->GetParent();
        // A parent that does not show ends the matter: when it appears, its own UpdateShowing
        // reaches this control. At the top there must be a form or a foreign parent window, as a
        // loose control has nowhere to be shown.
        if (!c->GetShowing()) return;
    }
    if (dynamic_cast<TCustomForm*>(c) || c->parentWindow_) UpdateShowing();
}

void TWinControl::SetParentBackground(bool Value)
{
    if (GetParentBackground() == Value) return;
    if (Value) controlStyle_ += csParentBackground;
    else controlStyle_ -= csParentBackground;
    Invalidate();
}

void TWinControl::SetDockSite(bool Value)
{
    dockSite_ = Value;
    UpdateDockManager();
}

void TWinControl::SetUseDockManager(bool Value)
{
    useDockManager_ = Value;
    UpdateDockManager();
}

void TWinControl::UpdateDockManager()
{
    // The dock manager exists exactly while both settings are on. An existing one is kept when
    // either is set again, so its layout is not lost.
    if (!dockSite_ || !useDockManager_)
        dockManager_.reset();
    else if (!dockManager_)
        dockManager_.reset(CreateDockManager());
}

void TWinControl::SetBorderWidth(Integer Value)
{
    // No border is wider than a control can be.
    Value = std::clamp(Value, 0, plat::MaxChildReach);
    if (borderWidth_ == Value) return;
    borderWidth_ = Value;
    // The width of the frame is not applied here. The message makes the system work out the client
    // area anew, which runs WMNCCalcSize, and then realigns the children.
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelEdges(TBevelEdges Value)
{
    if (bevelEdges_ == Value) return;
    bevelEdges_ = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelInner(TBevelCut Value)
{
    if (bevelInner_ == Value) return;
    bevelInner_ = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelOuter(TBevelCut Value)
{
    if (bevelOuter_ == Value) return;
    bevelOuter_ = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelKind(TBevelKind Value)
{
    if (bevelKind_ == Value) return;
    bevelKind_ = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelWidth(Integer Value)
{
    Value = Max(Value, 1);
    if (bevelWidth_ == Value) return;
    bevelWidth_ = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

TRect TWinControl::FrameBevelSides() const
{
    if (bevelKind_ == bkNone) return Rect(0, 0, 0, 0);
    // Each cut that is not bvNone adds its width to the edges chosen. With a width of 2 and both
    // cuts present, a listed edge takes 4 pixels and the others none.
    const Integer size = (bevelInner_ != bvNone ? bevelWidth_ : 0) + (bevelOuter_ != bvNone ? bevelWidth_ : 0);
    auto side = [&](TBevelEdge edge) { return bevelEdges_.Contains(edge) ? size : 0; };
    return Rect(side(beLeft), side(beTop), side(beRight), side(beBottom));
}

void TWinControl::PaintFrameBevel(HDC DC, const TRect& Client)
{
    const TRect sides = FrameBevelSides();
    TRect r = Client;
    // The frame is found from the client area outwards: first the plain border, then the bevel
    // around it. This has to match the order in which WMNCCalcSize takes them away.
    InflateRect(r, borderWidth_, borderWidth_);
    r = Rect(r.Left - sides.Left, r.Top - sides.Top, r.Right + sides.Right, r.Bottom + sides.Bottom);
    // A cut drawn once per pixel of its width, the outer one first.
    auto cut = [&](TBevelCut value, UINT lowered, UINT raised) {
        if (value == bvNone) return;
        for (Integer i = 0; i < bevelWidth_; ++i) {
            const UINT edge = value == bvLowered ? lowered : value == bvRaised ? raised : 0;
            // The set of edges is used directly as the BF_ flags, so the order of TBevelEdge has
            // to stay that of BF_LEFT, BF_TOP, BF_RIGHT and BF_BOTTOM. BF_ADJUST shrinks r after
            // each line, and the next one falls a pixel further in.
            UINT flags = UINT(bevelEdges_.Mask()) | BF_ADJUST;
            if (bevelKind_ == bkSoft) flags |= BF_SOFT;
            if (bevelKind_ == bkFlat) flags |= BF_FLAT;
            if (!GetCtl3D()) flags |= BF_MONO;
            if (edge) {
                DrawEdge(DC, &r, edge, flags);
            } else {
                // A blank cut: the sides of one pixel take the control's colour.
                TRect inner = r;
                if (bevelEdges_.Contains(beLeft)) ++inner.Left;
                if (bevelEdges_.Contains(beTop)) ++inner.Top;
                if (bevelEdges_.Contains(beRight)) --inner.Right;
                if (bevelEdges_.Contains(beBottom)) --inner.Bottom;
                const Integer saved = SaveDC(DC);
                // With the inside excluded, filling the whole rectangle colours just the one-pixel
                // sides.
                ExcludeClipRect(DC, inner.Left, inner.Top, inner.Right, inner.Bottom);
                FillRect(DC, &r, brush_->GetHandle());
                RestoreDC(DC, saved);
                r = inner;
            }
        }
    };
    cut(bevelOuter_, BDR_SUNKENOUTER, BDR_RAISEDOUTER);
    cut(bevelInner_, BDR_SUNKENINNER, BDR_RAISEDINNER);
}

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::Update()
{
    if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::SetZOrder(bool TopMost)
{
    if (!parent_) {
        if (handle_) SetWindowPos(handle_, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    // The child list and the system's window order are changed together. The list is what remains
    // when the window is made again, and it decides the search in ControlAtPos.
    auto& v = parent_->winControls_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    if (TopMost) v.push_back(this);
    else v.insert(v.begin(), this);
    if (handle_) SetWindowPos(handle_, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::ChangeScale(Integer M, Integer D)
{
    if (M == D) return;
    DisableAlign();
    try {
        // The children are scaled before the control and with alignment held back, so no pass
        // mixes scaled and unscaled sizes. EnableAlign then runs one pass if any was asked for.
        ScaleControls(M, D);
        TControl::ChangeScale(M, D);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TWinControl::ScaleControls(Integer M, Integer D)
{
    std::vector<TControl*> all(controls_.begin(), controls_.end());
    all.insert(all.end(), winControls_.begin(), winControls_.end());
    for (TControl* c : all) c->ChangeScale(M, D);
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TControl::Notification(AComponent, Operation);
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order)
{
    auto* c = dynamic_cast<TControl*>(Child);
    if (!c || c->GetParent() != this) return;
    if (c->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(c);
        auto& v = winControls_;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
        // The order counts within the child's own list, windowless or windowed, and a number past
        // the end appends. The tab order is not touched.
        v.insert(v.begin() + Min<ptrdiff_t>(Order, ptrdiff_t(v.size())), w);
    } else {
        auto& v = controls_;
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
        v.insert(v.begin() + Min<ptrdiff_t>(Order, ptrdiff_t(v.size())), c);
    }
}

Integer TWinControl::GetDlgCode() { return Integer(Perform(WM_GETDLGCODE, 0, 0)); }

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

bool TWinControl::DoKeyDown(TWMKey& Message)
{
    TCustomForm* form = GetParentForm(this);
    // A form that previews keys sees them first and may use them up. The form's own call is left
    // out, or it would ask itself without end.
    if (form && form != static_cast<TControl*>(this) && form->GetKeyPreview() && form->DoKeyDown(Message)) return true;
    if (controlStyle_.Contains(csNoStdEvents)) return false;
    TShiftState shift = KeyDataToShiftState(Message.KeyData);
    Word key = Message.CharCode;
    KeyDown(key, shift);
    // The handler may have put another key in place of this one, and the default handling then
    // gets that. A key set to 0 counts as used up, and the caller stops there.
    Message.CharCode = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TWMKey& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != static_cast<TControl*>(this) && form->GetKeyPreview() && form->DoKeyPress(Message)) return true;
    if (controlStyle_.Contains(csNoStdEvents)) return false;
    // A UTF-16 character of a Unicode window (above 255) shows as 255 to the 8-bit key
    // handlers; unless they replace or swallow it, the window gets it unchanged.
    const bool wide = Message.CharCode > 0xFF;
    char ch = char(wide ? 0xFF : Message.CharCode);
    KeyPress(ch);
    // The character 0x4E2D is shown as 0xFF. Left at that, CharCode stays 0x4E2D; a handler that
    // writes 'A' instead makes it 0x41, and one that writes 0 ends the message.
    if (!wide || Byte(ch) != 0xFF) Message.CharCode = Byte(ch);
    return ch == 0;
}

bool TWinControl::DoKeyUp(TWMKey& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != static_cast<TControl*>(this) && form->GetKeyPreview() && form->DoKeyUp(Message)) return true;
    if (controlStyle_.Contains(csNoStdEvents)) return false;
    TShiftState shift = KeyDataToShiftState(Message.KeyData);
    Word key = Message.CharCode;
    KeyUp(key, shift);
    Message.CharCode = key;
    return key == 0;
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

bool TWinControl::IsControlMouseMsg(TWMMouse& Message)
{
    TControl* control = nullptr;
    // While this window holds the capture, the mouse belongs to the windowless child recorded for
    // it, wherever the pointer is. If none is recorded the window has captured for itself and
    // handles the message, even over a child.
    if (handle_ && GetCapture() == handle_) {
        TControl* cc = CaptureControlRef();
        if (cc && cc->GetParent() == this) control = cc;
    } else {
        control = ControlAtPos({Message.XPos, Message.YPos}, false);
    }
    if (!control) return false;
    // The child gets the point counted from its own corner: 50,40 in the window is 20,10 for a
    // child at 30,30. True tells WndProc that the message is dealt with.
    TPoint p{Message.XPos - control->GetLeft(), Message.YPos - control->GetTop()};
    Message.Result = control->Perform(Message.Msg, WPARAM(Message.Keys), PointToLParam(p.X, p.Y));
    return true;
}

// The basic windowed control has its window class draw it. The context goes in WParam, so the
// class draws there and does not begin a paint of its own; TCustomControl replaces this with
// Paint.
void TWinControl::PaintWindow(HDC DC)
{
    TMessage m;
    m.Msg = WM_PAINT;
    m.WParam = reinterpret_cast<WPARAM>(DC);
    DefaultHandler(m);
}

void TWinControl::PaintControls(HDC DC, TControl* First)
{
    auto start = controls_.begin();
    if (First) {
        start = std::find(controls_.begin(), controls_.end(), First);
        if (start == controls_.end()) start = controls_.begin();
    }
    // A copy, since painting a control may change the list. Starting at First leaves out the
    // controls below it, which it covers.
    std::vector<TControl*> list(start, controls_.end());
    for (TControl* c : list) {
        if (!(c->GetVisible() || (c->GetComponentState().Contains(csDesigning) && !c->GetControlStyle().Contains(csNoDesignVisible))))
            continue;
        RECT r = c->GetBoundsRect();
        if (!RectVisible(DC, &r)) continue;
        Integer saved = SaveDC(DC);
        // Each control draws with its own corner at 0,0 and cannot reach outside its bounds. The
        // saved state undoes both shift and clip before the next one.
        MoveWindowOrg(DC, c->GetLeft(), c->GetTop());
        IntersectClipRect(DC, 0, 0, c->GetWidth(), c->GetHeight());
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        RestoreDC(DC, saved);
    }
}

void TWinControl::PaintHandler(TWMPaint& Message)
{
    HDC dc = Message.DC;
    PAINTSTRUCT ps;
    // A context handed in belongs to the caller, so BeginPaint and its EndPaint are used only when
    // there was none, on the way out by exception too.
    if (!dc) dc = BeginPaint(GetHandle(), &ps);
    try {
        if (controls_.empty()) {
            PaintWindow(dc);
        } else {
            Integer saved = SaveDC(dc);
            // Opaque windowless children cover their part: the control leaves it alone.
            for (TControl* c : controls_) {
                if ((c->GetVisible() || c->GetComponentState().Contains(csDesigning)) &&
                    c->GetControlStyle().Contains(csOpaque))
                    ExcludeClipRect(dc, c->GetLeft(), c->GetTop(), c->GetLeft() + c->GetWidth(), c->GetTop() + c->GetHeight());
            }
            RECT box;
            // When opaque children cover everything that needs painting, the control's own drawing
            // is left out altogether. The children are painted afterwards, with the clip restored.
            if (GetClipBox(dc, &box) != NULLREGION) PaintWindow(dc);
            RestoreDC(dc, saved);
        }
        PaintControls(dc, nullptr);
        // The dock manager draws its clients' frames over the site.
        if (dockSite_ && useDockManager_)
            if (TDockTree* tree = DockTree()) tree->PaintSite(dc);
    } catch (...) {
        if (!Message.DC) EndPaint(handle_, &ps);
        throw;
    }
    if (!Message.DC) EndPaint(handle_, &ps);
}

void TWinControl::WMPaint(TWMPaint& Message)
{
    if (!doubleBuffered_ || Message.DC) {
        // A window without windowless children can be left to its class. Custom controls set
        // csCustomPaint to come through PaintHandler even then.
        if (!controlState_.Contains(csCustomPaint) && controls_.empty()) {
            TMessage& m = reinterpret_cast<TMessage&>(Message);
            DefaultHandler(m);
        } else {
            PaintHandler(Message);
        }
        return;
    }
    // Double buffered: erase and paint into a bitmap, then copy it in one go.
    TRect cr = GetClientRect();
    HDC screen = GetDC(nullptr);
    // A bitmap needs at least one pixel each way, so an empty client area still gets 1 by 1.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, Max(cr.Right, 1), Max(cr.Bottom, 1));
    ReleaseDC(nullptr, screen);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    try {
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
        // With a context in the message the nested call takes the direct way above, not the
        // buffered one again. It is cleared afterwards, because the message belongs to the caller.
        Message.DC = mem;
        WMPaint(Message);
        Message.DC = nullptr;
        BitBlt(dc, 0, 0, cr.Right, cr.Bottom, mem, 0, 0, SRCCOPY);
    } catch (...) {
        EndPaint(handle_, &ps);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bitmap);
        throw;
    }
    EndPaint(handle_, &ps);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
    HDC dc = Message.DC;
    if (GetParentBackground() && parent_) {
        // Let the parent paint what lies behind this control into our DC.
        POINT org;
        GetWindowOrgEx(dc, &org);
        // The origin is moved so that the parent's coordinates fit this context: for a control at
        // 30,20 the parent's point 30,20 falls on the control's 0,0. The parent paints as usual,
        // and what lies behind the control ends up in it.
        SetWindowOrgEx(dc, org.X + left_, org.Y + top_, nullptr);
        parent_->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
        parent_->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        SetWindowOrgEx(dc, org.X, org.Y, nullptr);
        Message.Result = 1;
        return;
    }
    RECT r = GetClientRect();
    FillRect(dc, &r, brush_->GetHandle());
    Message.Result = 1;
}

void TWinControl::WMSize(TMessage& Message)
{
    // The fields are brought up to date first, so that the window class, the alignment of the
    // children and the resize event find the new size.
    UpdateBounds();
    DefaultHandler(Message);
    Realign();
    if (!GetComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMWindowPosChanged(TMessage& Message)
{
    UpdateBounds();
    DefaultHandler(Message);
}

void TWinControl::WMNCCalcSize(TMessage& Message)
{
    DefaultHandler(Message);
    auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
    if (!p) return;
    const TRect bevel = FrameBevelSides();
    TRect& r = p->rgrc[0];
    // The default handling has left the client area inside the standard frame. The bevel comes off
    // its edges first, then the border all round, just as GetClientRect reckons without a window.
    r = Rect(r.Left + bevel.Left, r.Top + bevel.Top, r.Right - bevel.Right, r.Bottom - bevel.Bottom);
    if (borderWidth_ > 0) InflateRect(r, -borderWidth_, -borderWidth_);
}

void TWinControl::WMSetCursor(TWMSetCursor& Message)
{
    if (Message.CursorWnd == handle_ && Message.HitTest == HTCLIENT) {
        // The cursor of the whole screen, such as an hourglass, comes first, then that of the
        // child under the mouse, then this control's own. If they all say crDefault, the window
        // class sets its cursor through the default handling.
        TCursor cursor = Screen ? Screen->GetCursor() : crDefault;
        if (cursor == crDefault) {
            POINT p;
            GetCursorPos(&p);
            TControl* c = ControlAtPos(ScreenToClient(p), false);
            if (c) cursor = c->GetCursor();
            if (cursor == crDefault) cursor = cursor_;
        }
        if (cursor != crDefault && Screen) {
            ::SetCursor(Screen->GetCursors(cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(reinterpret_cast<TMessage&>(Message));
}

bool TWinControl::IsMenuKey(TWMKey& Message)
{
    if (GetComponentState().Contains(csDesigning)) return false;
    // Shortcuts are looked for in the popup menus of this control and its parents, the nearest
    // first, and then in the form.
    for (TControl* c = this; c; c = c->GetParent())
        if (plat::MenuIsShortCut(c->popupMenuComponent_, Message)) return true;
    TCustomForm* form = GetParentForm(this);
    return form && form->IsShortCut(Message);
}

void TWinControl::CNKeyDown(TWMKey& Message)
{
    // Result 1 means that the key was used up here, and 0 at the end lets it go on to the control
    // as an ordinary key. Shortcuts come first, then the parents through CM_CHILDKEY, and last the
    // form's dialog keys.
    Message.Result = 1;
    if (IsMenuKey(Message)) return;
    if (!GetComponentState().Contains(csDesigning)) {
        if (Perform(CM_CHILDKEY, Message.CharCode, reinterpret_cast<LPARAM>(this)) != 0) return;
        Integer mask = 0;
        switch (Message.CharCode) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
        default: break;
        }
        // Tab, the arrows, Enter and Escape serve the form's navigation only when the control does
        // not claim them, either by answering CM_WANTSPECIALKEY or through its dialog code. A
        // multi-line editor keeps Enter that way.
        if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.CharCode, Message.KeyData) == 0 &&
            (GetDlgCode() & mask) == 0) {
            TCustomForm* form = GetParentForm(this);
            if (form && form->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0) return;
        }
    }
    Message.Result = 0;
}

void TWinControl::CNChar(TWMKey& Message)
{
    Message.Result = 1;
    if (!GetComponentState().Contains(csDesigning)) {
        // A control that takes characters as input keeps them. For others, such as a button, the
        // form looks for a control that answers to the character.
        if ((GetDlgCode() & DLGC_WANTCHARS) == 0) {
            TCustomForm* form = GetParentForm(this);
            if (form && form->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0) return;
        }
    }
    Message.Result = 0;
}

namespace {

// Whether keys go through the input method for a control of this mode.
bool ComposesText(TImeMode mode) { return mode != imDisable && mode != imClose && mode != imSAlpha && mode != imAlpha; }

} // namespace

void TWinControl::SetImeMode(TImeMode Value)
{
    imeMode_ = Value;
    // The input method is one setting for the whole back end, so only the control with the focus
    // may change it. The others have theirs applied when they receive the focus.
    if (handle_ && GetFocus() == handle_) plat::CurrentBackend().SetInputMethodOn(ComposesText(Value));
}

void TWinControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        TCustomForm* form = GetParentForm(this);
        // The form may refuse the change of focus, and the message then ends here, before the
        // input method is switched for this control.
        if (form && !form->SetFocusedControl(this)) return;
        plat::CurrentBackend().SetInputMethodOn(ComposesText(imeMode_));
        break;
    }
    case WM_KILLFOCUS:
        // While the form is moving the focus itself, the loss of it is not handled as one of its
        // own.
        if (controlState_.Contains(csFocusing)) return;
        break;
    case WM_NCHITTEST:
        TControl::WndProc(Message);
        // A window that lets the mouse through would lose it for its windowless children too.
        // Where one of them lies under the point, the window claims the point after all.
        if (Message.Result == HTTRANSPARENT &&
            ControlAtPos(ScreenToClient({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}), false))
            Message.Result = HTCLIENT;
        return;
    default:
        break;
    }
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
        if (IsControlMouseMsg(MessageAs<TWMMouse>(Message))) {
            // The child left the message unanswered, so the window still does its default work for
            // it.
            if (Message.Result == 0 && handle_)
                ::DefWindowProc(handle_, Message.Msg, Message.WParam, Message.LParam);
            return;
        }
    }
    // Keys are dropped while this control is being dragged, so they cannot edit or move anything
    // in the middle of it.
    if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST && Dragging()) return;
    if (Message.Msg == WM_CANCELMODE && handle_ && GetCapture() == handle_) {
        TControl* cc = CaptureControlRef();
        // The capture of a windowless child is held by this window, so the order to cancel arrives
        // here and is handed to the child, which ends its press.
        if (cc && cc->GetParent() == this) cc->Perform(WM_CANCELMODE, 0, 0);
    }
    TControl::WndProc(Message);
}

void TWinControl::ColorChanged()
{
    // The brush erases the background and so has to match the colour before anything is repainted.
    // The children that follow their parent's colour are told next.
    brush_->SetColor(color_);
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT:
        WMPaint(MessageAs<TWMPaint>(Message));
        return;
    case WM_ERASEBKGND:
        WMEraseBkgnd(MessageAs<TWMEraseBkgnd>(Message));
        return;
    case WM_PRINTCLIENT: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        Integer saved = SaveDC(dc);
        auto& p = MessageAs<TWMPaint>(Message);
        PaintHandler(p);
        RestoreDC(dc, saved);
        return;
    }
    case WM_SIZE:
        WMSize(Message);
        return;
    case WM_WINDOWPOSCHANGED:
        WMWindowPosChanged(Message);
        return;
    case WM_NCCALCSIZE:
        WMNCCalcSize(Message);
        return;
    case WM_NCPAINT:
        DefaultHandler(Message);
        if ((borderWidth_ > 0 || bevelKind_ != bkNone) && handle_) {
            HDC dc = GetWindowDC(handle_);
            Window* w = WindowOf(handle_);
            if (w) {
                TRect inner = w->client;
                // The context covers the whole window. With the client area excluded, the fill
                // below colours only the ring of the border and leaves the contents alone.
                ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
                if (borderWidth_ > 0) {
                    TRect ring = inner;
                    InflateRect(ring, borderWidth_, borderWidth_);
                    FillRect(dc, &ring, brush_->GetHandle());
                }
                if (bevelKind_ != bkNone) PaintFrameBevel(dc, inner);
            }
            ReleaseDC(handle_, dc);
        }
        return;
    case WM_SETCURSOR:
        WMSetCursor(MessageAs<TWMSetCursor>(Message));
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!DoKeyDown(MessageAs<TWMKey>(Message))) DefaultHandler(Message);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!DoKeyUp(MessageAs<TWMKey>(Message))) DefaultHandler(Message);
        return;
    case WM_CHAR:
        if (!DoKeyPress(MessageAs<TWMKey>(Message))) DefaultHandler(Message);
        return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        CNKeyDown(MessageAs<TWMKey>(Message));
        return;
    case CN_CHAR:
        CNChar(MessageAs<TWMKey>(Message));
        return;
    case CN_SYSCHAR:
        // Alt with the space bar is left alone, as it belongs to the window's system menu.
        if (!GetComponentState().Contains(csDesigning) && Message.WParam != VK_SPACE) {
            TCustomForm* form = GetParentForm(this);
            if (form) Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
        }
        return;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        // While there is a window, its text is the valid one, for instance after typing. text_
        // answers only when there is none.
        if (handle_) DefaultHandler(Message);
        else TControl::Dispatch(Message);
        return;
    case CM_DRAG:
        if (MessageAs<TCMDrag>(Message).DragRec->Docking) {
            CMDockDrag(MessageAs<TCMDrag>(Message));
            return;
        }
        TControl::Dispatch(Message);
        return;
    case WM_SETTEXT:
        // The text is stored in the control first and then passed to the window, so it is there
        // for CreateParams when the window is made again.
        TControl::Dispatch(Message);
        if (handle_) DefaultHandler(Message);
        return;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
        // Notifications from child windows go back to the child as CN_ messages.
        HWND child = reinterpret_cast<HWND>(Message.LParam);
        if (child && child != handle_) {
            if (TWinControl* c = FindControl(child)) {
                // The system reports a child's events to its parent window. Sent back as CN_ plus
                // the message number, they let the control itself deal with them, so the parent
                // needs no knowledge of its children.
                Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
                return;
            }
        }
        DefaultHandler(Message);
        return;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
        if (dis && dis->hwndItem)
            if (TWinControl* c = FindControl(dis->hwndItem)) {
                Message.Result = c->Perform(CN_DRAWITEM, Message.WParam, Message.LParam);
                return;
            }
        DefaultHandler(Message);
        return;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
        if (mis && handle_)
            if (TWinControl* c = FindControl(GetDlgItem(handle_, Integer(mis->CtlID)))) {
                Message.Result = c->Perform(CN_MEASUREITEM, Message.WParam, Message.LParam);
                return;
            }
        DefaultHandler(Message);
        return;
    }
    case CM_ENTER:
        DoEnter();
        return;
    case CM_EXIT:
        DoExit();
        return;
    case CM_CHILDKEY:
        // The message climbs from parent to parent with its result, until one that handles the key
        // stops it.
        if (parent_) parent_->WindowProc(Message);
        return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
        // The children are asked in turn, and the first that returns a result other than 0 ends
        // the round, so a key is used once.
        Broadcast(Message);
        return;
    case CM_COLORCHANGED:
        TControl::Dispatch(Message);
        ColorChanged();
        return;
    case CM_FONTCHANGED:
        TControl::Dispatch(Message);
        // The window gets the new font without a redraw request of its own, because the call of
        // TControl::Dispatch above has already invalidated the control.
        if (handle_) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetHandle()), 0);
        NotifyControls(CM_PARENTFONTCHANGED);
        return;
    case CM_CTL3DCHANGED:
        NotifyControls(CM_PARENTCTL3DCHANGED);
        return;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        return;
    case CM_BIDIMODECHANGED:
        NotifyControls(CM_PARENTBIDIMODECHANGED);
        Invalidate();
        return;
    case CM_SYSCOLORCHANGE:
    case CM_SYSFONTCHANGED:
    case CM_FONTCHANGE:
        NotifyControls(Message.Msg);
        return;
    case CM_ENABLEDCHANGED:
        // The focus moves away while the window is still enabled, so that keys do not go on to a
        // control that no longer takes input. Hiding does the same below.
        if (!GetEnabled() && parent_) RemoveFocus(false);
        if (handle_) EnableWindow(handle_, GetEnabled());
        Invalidate();
        return;
    case CM_VISIBLECHANGED:
        if (!GetVisible() && parent_) RemoveFocus(false);
        if (!GetComponentState().Contains(csDesigning) || controlStyle_.Contains(csNoDesignVisible))
            UpdateControlState();
        return;
    case CM_SHOWINGCHANGED:
        // UpdateShowing has set showing_ already; here the window only follows it, keeping its
        // place, its size and its z-order, and without becoming active.
        if (handle_)
            SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                             (showing_ ? UINT(SWP_SHOWWINDOW) : UINT(SWP_HIDEWINDOW)));
        return;
    case CM_BORDERCHANGED:
        if (handle_)
            SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Realign();
        Invalidate();
        return;
    case CM_RECREATEWND: {
        // The focus comes back when this control or a window inside it had it (an
        // in-place editor, a field of a panel): to that child when its window stands
        // again and may take it, else to this control.
        HWND focus = ::GetFocus();
        const bool hadFocus = handle_ && focus && (focus == handle_ || IsChild(handle_, focus));
        TWinControl* focused = hadFocus ? FindControl(focus) : nullptr;
        recreating_ = true;
        // Destroying takes the windows of all children along, after saving their texts.
        // UpdateControlState makes them again if the control is to show; if not, no window is left
        // and the focus is not restored.
        DestroyHandle();
        UpdateControlState();
        recreating_ = false;
        if (!hadFocus || !handle_) return;
        if (focused && focused != this && HoldsWinControl(this, focused) && focused->HandleAllocated() &&
            IsWindowVisible(focused->GetHandle()) && IsWindowEnabled(focused->GetHandle()))
            ::SetFocus(focused->GetHandle());
        else
            ::SetFocus(handle_);
        return;
    }
    case CM_INVALIDATE:
        if (handle_) {
            // The parents are told with WParam 1. That value only climbs and repaints nothing, so
            // a child's Invalidate does not come back down to the children through its parent.
            if (parent_) parent_->Perform(CM_INVALIDATE, 1, 0);
            if (Message.WParam == 0) {
                InvalidateRect(handle_, nullptr, !controlStyle_.Contains(csOpaque));
                // Windowed children paint their own parts; they are asked too.
                for (TWinControl* c : winControls_)
                    if (c->handle_) c->Invalidate();
            }
        }
        return;
    case CM_CURSORCHANGED: {
        POINT p;
        GetCursorPos(&p);
        // The new cursor appears at once when the mouse is over this control, without waiting for
        // it to move.
        if (handle_ && FindDragTarget(p, false) == this) Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), HTCLIENT);
        return;
    }
    default:
        TControl::Dispatch(Message);
        return;
    }
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    if (!handle_) {
        TControl::DefaultHandler(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        if (Message.LParam && reinterpret_cast<HWND>(Message.LParam) != handle_) {
            // The system asks the parent for a child's colours. The question goes to the child's
            // window as a CN_ message, and the next group of cases answers it there with the
            // control's font colour and brush.
            Message.Result = SendMessage(reinterpret_cast<HWND>(Message.LParam), CN_BASE + Message.Msg,
                                         Message.WParam, Message.LParam);
            return;
        }
        break;
    case CN_CTLCOLORMSGBOX: case CN_CTLCOLOREDIT: case CN_CTLCOLORLISTBOX: case CN_CTLCOLORBTN:
    case CN_CTLCOLORDLG: case CN_CTLCOLORSCROLLBAR: case CN_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
        SetBkColor(dc, ColorToRGB(brush_->GetColor()));
        Message.Result = reinterpret_cast<LRESULT>(brush_->GetHandle());
        return;
    }
    case WM_CONTEXTMENU:
        // A request for a context menu that nobody has answered goes to the parent, so a right
        // click on a plain field can open the menu of the panel around it.
        if (parent_) {
            parent_->WindowProc(Message);
            return;
        }
        break;
    default:
        break;
    }
    Message.Result = CallWindowProc(defWndProc_, handle_, Message.Msg, Message.WParam, Message.LParam);
}

// ---- TGraphicControl and TCustomControl ---------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner)
{
    canvas_ = std::make_unique<TControlCanvas>();
    canvas_->SetControl(this);
}

TGraphicControl::~TGraphicControl()
{
    canvas_->FreeHandle();
}

void TGraphicControl::Dispatch(TMessage& Message)
{
    // A windowless control paints only into a context handed to it in WParam, already moved and
    // clipped by PaintControls. The canvas borrows it for the call of Paint.
    if (Message.Msg == WM_PAINT && Message.WParam) {
        canvas_->Lock();
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        canvas_->SetHandle(dc);
        try {
            canvas_->UpdateTextFlags();
            Paint();
        } catch (...) {
            // The context belongs to the painting parent, so the canvas must drop it when Paint
            // fails as well, or later drawing would go to a context that is no longer valid.
            canvas_->SetHandle(nullptr);
            canvas_->Unlock();
            throw;
        }
        canvas_->SetHandle(nullptr);
        canvas_->Unlock();
        return;
    }
    TControl::Dispatch(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner)
{
    canvas_ = std::make_unique<TControlCanvas>();
    canvas_->SetControl(this);
}

TCustomControl::~TCustomControl()
{
    canvas_->FreeHandle();
}

void TCustomControl::Dispatch(TMessage& Message)
{
    if (Message.Msg != WM_PAINT) {
        TWinControl::Dispatch(Message);
        return;
    }
    // The control paints itself, so painting goes through PaintWindow.
    controlState_ += csCustomPaint;
    try {
        TWinControl::Dispatch(Message);
    } catch (...) {
        controlState_ -= csCustomPaint;
        throw;
    }
    controlState_ -= csCustomPaint;
}

// PaintHandler calls this with the context of the window, a bitmap or a caller. The canvas has it
// only while Paint runs, and the lock is released together with it, also when Paint raises an
// exception.
void TCustomControl::PaintWindow(HDC DC)
{
    canvas_->Lock();
    canvas_->SetHandle(DC);
    try {
        canvas_->UpdateTextFlags();
        Paint();
    } catch (...) {
        canvas_->SetHandle(nullptr);
        canvas_->Unlock();
        throw;
    }
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
}
