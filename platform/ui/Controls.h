// The framework's control classes: TControl (every visual element, with or without a
// window of its own), TWinControl (controls with a window: focus, keyboard, children),
// TGraphicControl and TCustomControl (controls that draw themselves on a canvas), the
// control canvas, drag and drop, the mouse object and the helpers that find controls.
//
// Messages reach a control through WindowProc (WndProc by default), which calls
// Dispatch; a class handles a message by overriding Dispatch and switching on its
// number, calling inherited::Dispatch for the rest (the base ends in DefaultHandler).
#pragma once

#include "platform/gfx/Graphics.h"
#include "platform/rtti/Component.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

#include <functional>
#include <memory>
#include <vector>

class TControl;
class TWinControl;
class TCustomForm;
class TBasicAction;
class TControlActionLink;
class TPopupMenu;
class TDragObject;
class TSizeConstraints;
class TScrollingWinControl;
class THintWindow;
class TDragDockObject;
class TDockTree;

TALO_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom);
using TAlignSet = Set<TAlign>;
TALO_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom);
using TAnchors = Set<TAnchorKind>;
TALO_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents,
          csFramed, csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight,
          csNoDesignVisible, csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector,
          csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground);
using TControlStyle = Set<TControlStyleItem>;
TALO_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState,
          csAlignmentNeeded, csFocusing, csCreating, csPaintCopy, csCustomPaint,
          csDestroyingHandle, csDocking);
using TControlState = Set<TControlStateItem>;
TALO_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);
// How the control names its help topic: by HelpKeyword or by HelpContext.
TALO_ENUM(THelpType, htKeyword, htContext);
TALO_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = Set<TShiftStateItem>;
TALO_ENUM(TDragMode, dmManual, dmAutomatic);
TALO_ENUM(TDragKind, dkDrag, dkDock);
// How a windowed control wants typed text: through the desktop's input method or not.
// imDisable, imClose and the alphanumeric modes (imSAlpha, imAlpha) take keys as they
// are; the others (imDontCare included) compose through the input method.
TALO_ENUM(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
          imSHanguel, imHanguel);
TALO_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);
TALO_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly);
TALO_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);
// The bevel of a windowed control's frame: its cuts, its look and the sides it takes.
TALO_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace);
TALO_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat);
TALO_ENUM(TBevelEdge, beLeft, beTop, beRight, beBottom);
using TBevelEdges = Set<TBevelEdge>;
// Controls other than forms take the first two values only.
using TBorderStyle = TFormBorderStyle;
using TTabOrder = SmallInt;

using TCursor = SmallInt;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9,
                  crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
                  crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17,
                  crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22, crSize = -22;

// The names of the standard cursors ("crHourGlass") and back; CursorToString gives the
// number as text for a cursor without a name, StringToCursor takes either form.
bool CursorToIdent(LongInt Cursor, String& Ident);
bool IdentToCursor(const String& Ident, LongInt& Cursor);
String CursorToString(TCursor Cursor);
TCursor StringToCursor(const String& S);
// Calls Proc with the name of every standard cursor, crDefault first.
void GetCursorValues(void (*Proc)(const String& Name, void* Data), void* Data);

using TCaption = String;
using TWndMethod = std::function<void(TMessage& Message)>;
using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;
using TMouseWheelEvent = TEvent<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = TEvent<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = TEvent<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent = TEvent<void(TObject* Sender, Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight)>;
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TDragOverEvent = TEvent<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TStartDragEvent = TEvent<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = TEvent<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TDockOverEvent = TEvent<void(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y, TDragState State,
                                   bool& Accept)>;
using TDockDropEvent = TEvent<void(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y)>;
using TStartDockEvent = TEvent<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TUnDockEvent = TEvent<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TAlignInsertBeforeEvent = TEvent<void(TWinControl* Sender, TControl* C1, TControl* C2, bool& Before)>;
using TAlignPositionEvent = TEvent<void(TWinControl* Sender, TControl* Control, Integer& NewLeft, Integer& NewTop,
                                        Integer& NewWidth, Integer& NewHeight, TRect& AlignRect)>;

// Shift state from the key flags of mouse messages (MK_*, Alt read from the keyboard),
// from key-message flags and from the current keyboard and mouse state.
TShiftState KeysToShiftState(Word Keys);
TShiftState KeyDataToShiftState(Integer KeyData);
TShiftState KeyboardStateToShiftState();
// The key and shift state of a shortcut (scShift, scCtrl, scAlt bits over a virtual key).
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;
TShortCut ShortCut(Word Key, TShiftState Shift);

namespace plat {
// The named integer types of published cursor and shortcut properties: TCursor (streamed
// as crHourGlass...) and TShortCut.
PTypeInfo CursorTypeInfo();
PTypeInfo ShortCutTypeInfo();
} // namespace plat
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);

// Minimum and maximum sizes a control accepts (0: no limit).
class TSizeConstraints : public TPersistent {
    TALO_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* Control = nullptr) : control_(Control) {}
    void Assign(TPersistent* Source) override;
    Integer GetMaxHeight() const { return maxHeight_; }
    void SetMaxHeight(Integer Value);
    Integer GetMaxWidth() const { return maxWidth_; }
    void SetMaxWidth(Integer Value);
    Integer GetMinHeight() const { return minHeight_; }
    void SetMinHeight(Integer Value);
    Integer GetMinWidth() const { return minWidth_; }
    void SetMinWidth(Integer Value);
    TNotifyEvent OnChange;

private:
    void Changed();
    TControl* control_;
    Integer maxHeight_ = 0, maxWidth_ = 0, minHeight_ = 0, minWidth_ = 0;
};

// A canvas drawing on a control: the control's window DC for windowed controls, the
// parent's DC moved and clipped to the control for windowless ones.
class TControlCanvas : public TCanvas {
    TALO_CLASS(TControlCanvas, TCanvas)
public:
    TControlCanvas() = default;
    ~TControlCanvas() override;
    TControl* GetControl() const { return control_; }
    void SetControl(TControl* Value);
    // Releases the DC the canvas made for itself.
    void FreeHandle();
    void UpdateTextFlags();

protected:
    void CreateHandle() override;

private:
    TControl* control_ = nullptr;
    HDC deviceContext_ = nullptr;
    HWND window_ = nullptr;
};

// Releases the DCs of every control canvas (the application does it when idle).
void FreeDeviceContexts();

class TControl : public TComponent {
    TALO_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // ---- position and size ----
    Integer GetLeft() const { return left_; }
    void SetLeft(Integer Value) { SetBounds(Value, top_, width_, height_); }
    Integer GetTop() const { return top_; }
    void SetTop(Integer Value) { SetBounds(left_, Value, width_, height_); }
    Integer GetWidth() const { return width_; }
    void SetWidth(Integer Value) { SetBounds(left_, top_, Value, height_); }
    Integer GetHeight() const { return height_; }
    void SetHeight(Integer Value) { SetBounds(left_, top_, width_, Value); }
    TRect GetBoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TAlign GetAlign() const { return align_; }
    void SetAlign(TAlign Value);
    TAnchors GetAnchors() const { return anchors_; }
    void SetAnchors(TAnchors Value);
    TSizeConstraints* GetConstraints() const { return constraints_.get(); }
    void SetConstraints(TSizeConstraints* Value) { constraints_->Assign(Value); }
    virtual bool GetAutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool Value);
    // The client area in the control's own coordinates.
    virtual TRect GetClientRect();
    Integer GetClientWidth() { return GetClientRect().Width(); }
    void SetClientWidth(Integer Value);
    Integer GetClientHeight() { return GetClientRect().Height(); }
    void SetClientHeight(Integer Value);
    void SetClientSize(TPoint Value);
    // The screen position of the client area's top-left corner.
    virtual TPoint GetClientOrigin();
    TPoint ClientToScreen(const TPoint& P);
    TPoint ScreenToClient(const TPoint& P);
    TPoint ClientToParent(const TPoint& P, TWinControl* AParent = nullptr);
    TPoint ParentToClient(const TPoint& P, TWinControl* AParent = nullptr);

    // ---- state ----
    bool GetVisible() const { return visible_; }
    void SetVisible(bool Value);
    // Makes the control visible, and asks its parents to show it first (a page control
    // brings forward the page it sits on).
    void Show();
    void Hide() { SetVisible(false); }
    // Visible and on a shown parent chain.
    virtual bool GetShowing() const;
    virtual bool GetEnabled() const { return enabled_; }
    virtual void SetEnabled(bool Value);
    TWinControl* GetParent() const { return parent_; }
    virtual void SetParent(TWinControl* AParent);
    TColor GetColor() const { return color_; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return parentColor_; }
    void SetParentColor(bool Value);
    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value) { font_->Assign(Value); }
    bool GetParentFont() const { return parentFont_; }
    void SetParentFont(bool Value);
    // True while the font follows the screen's icon font (setting the font ends it).
    bool GetDesktopFont() const { return desktopFont_; }
    void SetDesktopFont(bool Value);
    // A form that is a control of another form (a frame's form): its form-only properties
    // are not streamed.
    bool GetIsControl() const { return isControl_; }
    void SetIsControl(bool Value) { isControl_ = Value; }
    bool GetCtl3D() const { return ctl3D_; }
    void SetCtl3D(bool Value);
    bool GetParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool Value);
    TBiDiMode GetBiDiMode() const { return biDiMode_; }
    void SetBiDiMode(TBiDiMode Value);
    bool GetParentBiDiMode() const { return parentBiDiMode_; }
    void SetParentBiDiMode(bool Value);
    bool UseRightToLeftAlignment() const { return biDiMode_ == bdRightToLeft; }
    // ---- right to left ----
    // Text reads from right to left in every mode but bdLeftToRight.
    bool UseRightToLeftReading() const { return biDiMode_ != bdLeftToRight; }
    // DrawText flags for the control's own text: left and right alignment exchanged
    // (centring kept) when the control aligns from the right, right-to-left reading added
    // when it reads so.
    LongInt DrawTextBiDiModeFlags(LongInt Flags) const;
    // Mirrors the children within the client area; with AllLevels their children too. A
    // control without children has nothing to mirror.
    virtual void FlipChildren(bool /*AllLevels*/) {}

    // ---- text ----
    String GetText();
    void SetText(const String& Value);
    String GetCaption() { return GetText(); }
    void SetCaption(const String& Value) { SetText(Value); }
    Integer GetTextLen();
    // Copies at most BufSize - 1 bytes and a terminating zero; returns the bytes copied.
    Integer GetTextBuf(char* Buffer, Integer BufSize);
    void SetTextBuf(const char* Buffer);
    // The framework's WindowText: the control's own copy of its text, read and replaced
    // without messages or notification (a windowed control's text lives in its window
    // while it has one). Named apart from the window function GetWindowText, which
    // members of controls call.
    const String& GetTextBuffer() const { return text_; }
    void SetTextBuffer(const String& Value) { text_ = Value; }

    // ---- hints, cursors, menus ----
    const String& GetHint() const { return hint_; }
    void SetHint(const String& Value) { hint_ = Value; }
    // The help topic of the control (for the application's help; 0: none).
    Integer GetHelpContext() const { return helpContext_; }
    void SetHelpContext(Integer Value) { helpContext_ = Value; }
    // The help topic by keyword, and which of the two the control uses.
    const String& GetHelpKeyword() const { return helpKeyword_; }
    void SetHelpKeyword(const String& Value) { helpKeyword_ = Value; }
    THelpType GetHelpType() const { return helpType_; }
    void SetHelpType(THelpType Value) { helpType_ = Value; }
    bool GetShowHint() const { return showHint_; }
    void SetShowHint(bool Value);
    bool GetParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool Value);
    TCursor GetCursor() const { return cursor_; }
    void SetCursor(TCursor Value);
    TPopupMenu* GetPopupMenu() const { return popupMenu_; }
    // Call with a complete TPopupMenu type (the menu classes link it to the component).
    template <class M = TPopupMenu>
    void SetPopupMenu(M* Value) { SetPopupMenuRef(Value, Value); }
    void SetPopupMenuRef(TPopupMenu* Menu, TComponent* AsComponent);

    // ---- drag and drop ----
    TDragMode GetDragMode() const { return dragMode_; }
    virtual void SetDragMode(TDragMode Value) { dragMode_ = Value; }
    TDragKind GetDragKind() const { return dragKind_; }
    void SetDragKind(TDragKind Value) { dragKind_ = Value; }
    TCursor GetDragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor Value) { dragCursor_ = Value; }
    // Starts dragging now, or once the mouse moved Threshold pixels (-1: Mouse's value).
    void BeginDrag(bool Immediate, Integer Threshold = -1);
    void EndDrag(bool Drop);
    bool Dragging() const;
    virtual void DragDrop(TObject* Source, Integer X, Integer Y);

    // ---- docking (DragKind dkDock: dragging the control docks it in a dock site) ----
    // The site holding the control, its floating host window included; nullptr for a
    // control that was never docked and for a form on its own.
    TWinControl* GetHostDockSite() const { return hostDockSite_; }
    // A form on its own, or a control alone in its floating host window.
    bool GetFloating() const;
    // Docks the control into NewDockSite (beside DropControl on its ControlSide, for a
    // site that arranges its clients). The new site is asked first (DockOver with the
    // control at its corner), then the site it leaves: when either refuses, the control
    // stays where it was and the answer is false. False too when the new site's DockDrop
    // does not take it after all.
    bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr, TAlign ControlSide = alNone);
    // Takes the control out of its site: a form becomes a window of its own with these
    // bounds; any other control goes into a floating host window placed at ScreenPos's
    // corner whose client area is ScreenPos's size. False when the site refuses to let it go.
    bool ManualFloat(const TRect& ScreenPos);
    // Puts the control into NewDockSite at ARect (the site's client coordinates) and
    // lists it among the site's clients; the site it leaves was asked already.
    virtual void Dock(TWinControl* NewDockSite, const TRect& ARect);

    // ---- style and state ----
    TControlStyle GetControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle Value) { controlStyle_ = Value; }
    TControlState GetControlState() const { return controlState_; }
    void SetControlState(TControlState Value) { controlState_ = Value; }

    // ---- painting ----
    virtual void Invalidate();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    virtual void Update();

    // ---- messages ----
    // The message entry point; a replaceable method (subclassing saves and chains it).
    TWndMethod WindowProc;
    LRESULT Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam);
    virtual void WndProc(TMessage& Message);
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    // ---- z-order, scaling ----
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }
    virtual void SetZOrder(bool TopMost);
    void ScaleBy(Integer M, Integer D);

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    // True for controls with a window of their own (TWinControl).
    virtual bool IsWindowed() const { return false; }
    // The user-level mouse click: OnClick when assigned, else the control's action.
    virtual void Click();

    // ---- actions ----
    // The action the control shows and runs: its caption, enabled state, hint and
    // visibility follow the action while the control still shows the action's values,
    // and a click executes it (unless OnClick is assigned).
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    // Brings the action up to date (its OnUpdate); the application does it when idle.
    virtual void InitiateAction();
    // An action sent to the control from its form (an action no handler ran, the
    // application's hint): true when the control ran it (or brought it up to date). By
    // default the control takes the actions that handle it as their target.
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);
    // The first handle up the parent chain.
    HWND GetParentHandle() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    TConstrainedResizeEvent OnConstrainedResize;
    TContextPopupEvent OnContextPopup;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    // A dock drag of the control (DragKind dkDock) starts (the handler may give its own
    // drag object) and ends (Target: the site that took it, nullptr when none did).
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

    bool GetMouseCapture() const;
    void SetMouseCapture(bool Value);

    // The overridables behind the mouse events.
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
    virtual void DoStartDrag(TDragObject*& DragObject);
    virtual void DoEndDock(TObject* Target, Integer X, Integer Y);
    virtual void DoStartDock(TDragDockObject*& DragObject);

protected:
    friend class TWinControl;
    friend class TControlCanvas;
    friend class TCustomForm;
    friend class TApplication;
    friend class TScrollingWinControl;
    friend class THintWindow;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void Resize();
    virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
    virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
    virtual void ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight);
    bool CheckNewSize(Integer& NewWidth, Integer& NewHeight);
    virtual void AdjustSize();
    void RequestAlign();
    void UpdateAnchorRules();
    virtual void ChangeScale(Integer M, Integer D);
    void InvalidateControl(bool IsVisible, bool IsOpaque);
    virtual void VisibleChanging() {}
    void SendCancelMode(TControl* Sender);
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    virtual void UpdateBoundsRect(const TRect& R);
    virtual void ReadState(TReader* Reader) override;
    TWinControl* GetTopParent();

    TControlActionLink* GetActionLink() const { return actionLink_.get(); }
    // The class of the link made when an action is assigned (a TControlActionLink).
    virtual TClass GetActionLinkClass() const;
    // Takes the properties of the action (Sender). With CheckDefaults (an action read from
    // a stream) only those the control still has at their defaults; otherwise all, and
    // OnClick gives way to the action.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);

    void DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TWMMouse& Message, TMouseButton Button);
    void FontChanged(TObject* Sender);
    void ConstraintsChanged(TObject* Sender);

    Integer left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TControlStyle controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState controlState_;
    TColor color_ = clWindow;
    TCursor cursor_ = crDefault;
    String text_;
    bool desktopFont_ = false;
    bool isControl_ = false;

private:
    // After the text changed: CM_TEXTCHANGED, and the dock site is told.
    void TextChanged();

    TWinControl* parent_ = nullptr;
    TAlign align_ = alNone;
    TAnchors anchors_{akLeft, akTop};
    std::unique_ptr<TSizeConstraints> constraints_;
    bool autoSize_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool parentColor_ = true;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
    TBiDiMode biDiMode_ = bdLeftToRight;
    bool parentBiDiMode_ = true;
    String hint_;
    Integer helpContext_ = 0;
    String helpKeyword_;
    THelpType helpType_ = htContext;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TPopupMenu* popupMenu_ = nullptr;
    TComponent* popupMenuComponent_ = nullptr;
    TDragMode dragMode_ = dmManual;
    TDragKind dragKind_ = dkDrag;
    TCursor dragCursor_ = crDrag;
    // Anchor rules: the parent's client size and the bounds they were taken at.
    TPoint anchorParentSize_;
    TRect anchorBounds_;
    bool anchorRulesValid_ = false;
    Integer scalingFlags_ = 0;
    std::unique_ptr<TControlActionLink> actionLink_;
    TWinControl* hostDockSite_ = nullptr;
    void SetPopupMenuInternal(TPopupMenu* Menu, TComponent* AsComponent);
};

// Contents of a hint request (CM_HINTSHOW): what to show where, and for how long.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint HintPos;
    Integer HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;
    TPoint CursorPos;
    Integer ReshowTimeout = 0;
    Integer HideTimeout = 0;
    String HintStr;
    void* HintData = nullptr;
};

// Window creation parameters filled by CreateParams.
struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    Integer X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    void* Param = nullptr;
    WNDCLASS WindowClass;
    String WinClassName;
};

class TWinControl : public TControl {
    TALO_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    // A control placed in a window that is not a control (a plug-in host, a test).
    static TWinControl* CreateParented(HWND ParentWindow);

    // ---- the window ----
    HWND GetHandle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    void HandleNeeded();
    HWND GetParentWindow() const { return parentWindow_; }
    void SetParentWindow(HWND Value);
    void RecreateWnd();
    bool IsWindowed() const override { return true; }

    // ---- children ----
    Integer GetControlCount() const { return Integer(controls_.size() + winControls_.size()); }
    TControl* GetControls(Integer Index) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(TControl* Control) const;
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
    TWinControl* FindChildControl(const String& ControlName);
    void Broadcast(TMessage& Message);
    void NotifyControls(Cardinal Msg);
    void PaintTo(HDC DC, Integer X, Integer Y);
    // Moves the contents (the children and what the window shows) by the deltas.
    void ScrollBy(Integer DeltaX, Integer DeltaY);

    // ---- focus and tab order ----
    TTabOrder GetTabOrder() const;
    void SetTabOrder(TTabOrder Value);
    bool GetTabStop() const { return tabStop_; }
    void SetTabStop(bool Value);
    void GetTabOrderList(std::vector<TWinControl*>& List);
    // Brings AControl, a child, into view: up the parent chain by default; a control that
    // shows one child at a time makes it the shown one.
    virtual void ShowControl(TControl* AControl);
    virtual void SetFocus();
    virtual bool Focused();
    virtual bool CanFocus();
    // Whether the control, focused through its form, passes the focus on to its first
    // child, as a container does; a control that answers the keys itself keeps it.
    virtual bool PassesFocusOn() const { return true; }
    void SelectFirst();
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);

    // ---- alignment ----
    void DisableAlign();
    void EnableAlign();
    bool AlignDisabled() const { return alignLevel_ > 0; }
    void Realign();
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void AdjustClientRect(TRect& Rect);
    virtual bool CustomAlignInsertBefore(TControl* C1, TControl* C2);
    virtual void CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                     Integer& NewHeight, TRect& AlignRect);

    // ---- right to left ----
    // Every child moves to the mirror place of its bounds in the client area; left and
    // right alignment and anchoring change sides. With AllLevels the windowed children
    // mirror theirs too. CM_ALLCHILDRENFLIPPED then tells the control its children are done.
    void FlipChildren(bool AllLevels) override;

    // ---- looks ----
    TBrush* GetBrush() const { return brush_.get(); }
    bool GetDoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool Value) { doubleBuffered_ = Value; }
    bool GetParentBackground() const { return controlStyle_.Contains(csParentBackground); }
    void SetParentBackground(bool Value);
    Integer GetBorderWidth() const { return borderWidth_; }
    void SetBorderWidth(Integer Value);
    // A bevel round the client area, outside the border width, unless BevelKind is
    // bkNone: BevelWidth pixels for each of the inner and outer cuts that is not bvNone,
    // on the BevelEdges sides; lowered or raised cuts are drawn, bvSpace ones left blank.
    TBevelEdges GetBevelEdges() const { return bevelEdges_; }
    void SetBevelEdges(TBevelEdges Value);
    TBevelCut GetBevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut Value);
    TBevelKind GetBevelKind() const { return bevelKind_; }
    void SetBevelKind(TBevelKind Value);
    Integer GetBevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(Integer Value);
    // ---- input method ----
    // Whether typed text composes through the desktop's input method while the control
    // has the focus (see TImeMode); the input method's name is kept for the control
    // (the desktop offers one input method, whatever the name).
    TImeMode GetImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode Value);
    const String& GetImeName() const { return imeName_; }
    void SetImeName(const String& Value) { imeName_ = Value; }
    // ---- docking ----
    // A dock site takes controls dragged onto it (DragKind dkDock) and ManualDock'ed.
    bool GetDockSite() const { return dockSite_; }
    void SetDockSite(bool Value);
    // A dock site that uses a dock manager keeps the one CreateDockManager makes; a
    // TDockTree (plat::DockTreeOf) arranges the docked clients along the site and keeps
    // their layout.
    bool GetUseDockManager() const { return useDockManager_; }
    void SetUseDockManager(bool Value);
    TObject* GetDockManager() const { return dockManager_.get(); }
    // The controls docked here, in the order they came.
    Integer GetDockClientCount() const { return Integer(dockClients_.size()); }
    TControl* GetDockClients(Integer Index) const;
    // A dock drag over the site: sets where the control would go (the source's dock
    // rectangle and drop alignment) and whether the site takes it (OnDockOver decides last).
    virtual void DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    // Docks the source's control here, then OnDockDrop.
    virtual void DockDrop(TDragDockObject* Source, Integer X, Integer Y);
    // Places a client being docked here (ARect: where, in client coordinates): it becomes
    // a child of the site; a site that hosts its clients in windows of its own (a page
    // each) gives it another parent, staying its dock site.
    virtual void DoAddDockClient(TControl* Client, const TRect& ARect);
    // Asked before Client leaves for NewTarget (nullptr: floating): OnUnDock may refuse;
    // when allowed, the dock manager lets go of the client.
    virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
    // Lets Client go toward NewTarget when DoUnDock allows it; false otherwise. However a
    // client leaves (undocked, given another parent, freed), the site is sent
    // CM_UNDOCKCLIENT once it is off the list of clients.
    bool UnDock(TWinControl* NewTarget, TControl* Client);
    // The control a stored dock layout names (the site's owner's component by default).
    virtual void ReloadDockedControl(const String& AControlName, TControl*& AControl);
    TDockOverEvent OnDockOver;
    TDockDropEvent OnDockDrop;
    TUnDockEvent OnUnDock;
    bool GetShowing() const override { return showing_; }
    TRect GetClientRect() override;
    TPoint GetClientOrigin() override;

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void Invalidate() override;
    void Repaint() override;
    void Update() override;
    void SetZOrder(bool TopMost) override;
    void SetParent(TWinControl* AParent) override;

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TAlignInsertBeforeEvent OnAlignInsertBefore;
    TAlignPositionEvent OnAlignPosition;

    // ---- keyboard overridables ----
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    bool DoKeyDown(TWMKey& Message);
    bool DoKeyPress(TWMKey& Message);
    bool DoKeyUp(TWMKey& Message);
    virtual void DoEnter();
    virtual void DoExit();

    // The control owning a window, or nullptr.
    static TWinControl* FromHandle(HWND Wnd);

protected:
    TClass GetActionLinkClass() const override;
    friend class TControl;
    friend class TCustomForm;
    friend class TApplication;
    friend class TScrollingWinControl;

    virtual void CreateParams(TCreateParams& Params);
    // The dock manager of a dock site that uses one, made when it has none (a TDockTree).
    virtual TObject* CreateDockManager();
    // Takes an existing window class as the base (its procedure becomes the default).
    void CreateSubClass(TCreateParams& Params, const char* ControlClassName);
    virtual void CreateHandle();
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void DestroyHandle();
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    virtual void PaintWindow(HDC DC);
    void PaintHandler(TWMPaint& Message);
    void PaintControls(HDC DC, TControl* First);
    void UpdateShowing();
    void UpdateControlState();
    // After reading, a control that shows gets back the window a property read may have
    // recreated (the window cannot be made while the state is being read).
    void ReadState(TReader* Reader) override;
    void UpdateBounds();
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void ChangeScale(Integer M, Integer D) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AlignControl(TControl* AControl);
    virtual void ControlsAligned() {}
    bool IsControlMouseMsg(TWMMouse& Message);
    virtual void SetChildOrder(TComponent* Child, Integer Order) override;
    void RemoveFocus(bool Removing);
    virtual Integer GetDlgCode();
    // A menu shortcut: the pop-up menus up the parent chain, then the form's main menu.
    bool IsMenuKey(TWMKey& Message);

    WNDPROC defWndProc_ = nullptr;
    std::vector<TControl*> controls_;          // windowless children, paint order
    std::vector<TWinControl*> winControls_;    // windowed children
    std::vector<TWinControl*> tabList_;

private:
    void WMPaint(TWMPaint& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message);
    void WMSize(TMessage& Message);
    void WMWindowPosChanged(TMessage& Message);
    void WMNCCalcSize(TMessage& Message);
    void WMSetCursor(TWMSetCursor& Message);
    void CNKeyDown(TWMKey& Message);
    void CNChar(TWMKey& Message);
    void ColorChanged();
    void ScaleControls(Integer M, Integer D);
    void DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect);
    void ListAdd(TControl* AControl);
    void ListRemove(TControl* AControl);
    void UpdateDockManager();
    void CMDockDrag(TCMDrag& Message);
    // Client is no longer one of the site's docked clients; the site is then sent
    // CM_UNDOCKCLIENT (LParam: the client, possibly being freed: not to be used).
    void UnDockClient(TControl* Client);
    void AddDockClient(TControl* Client);
    // The bevel's width on each side (all 0 while BevelKind is bkNone), and its drawing
    // round Client (the client area in window coordinates) outside the border width.
    TRect FrameBevelSides() const;
    void PaintFrameBevel(HDC DC, const TRect& Client);
    TDockTree* DockTree() const;

    HWND handle_ = nullptr;
    HWND parentWindow_ = nullptr;
    std::unique_ptr<TBrush> brush_;
    bool tabStop_ = false;
    bool showing_ = false;
    bool doubleBuffered_ = false;
    Integer borderWidth_ = 0;
    TBevelEdges bevelEdges_{beLeft, beTop, beRight, beBottom};
    TBevelCut bevelInner_ = bvRaised;
    TBevelCut bevelOuter_ = bvLowered;
    TBevelKind bevelKind_ = bkNone;
    Integer bevelWidth_ = 1;
    bool dockSite_ = false;
    TImeMode imeMode_ = imDontCare;
    String imeName_;
    bool useDockManager_ = false;
    std::unique_ptr<TObject> dockManager_;
    std::vector<TControl*> dockClients_;
    Integer alignLevel_ = 0;
    bool recreating_ = false;
    bool creatingWindow_ = false;
    bool inAlign_ = false;
    friend LRESULT ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
};

class TGraphicControl : public TControl {
    TALO_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* GetCanvas() const { return canvas_.get(); }
    void Dispatch(TMessage& Message) override;

protected:
    virtual void Paint() {}

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

class TCustomControl : public TWinControl {
    TALO_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* GetCanvas() const { return canvas_.get(); }
    void Dispatch(TMessage& Message) override;

protected:
    virtual void Paint() {}
    void PaintWindow(HDC DC) override;

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

// ---- drag and drop -------------------------------------------------------------------

class TDragObject : public TObject {
    TALO_CLASS(TDragObject, TObject)
public:
    TDragObject() = default;
    virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y);
    virtual void Finished(TObject* /*Target*/, Integer /*X*/, Integer /*Y*/, bool /*Accepted*/) {}
    virtual TControl* GetControl() const { return nullptr; }
    TObject* GetDragTarget() const { return dragTarget_; }
    TPoint GetDragPos() const { return dragPos_; }
    bool GetDropped() const { return dropped_; }
    bool GetCancelling() const { return cancelling_; }
    // Freed by the drag machinery when the drag ends (objects made by OnStartDrag with
    // AutoFree true, and the ones the machinery makes itself).
    bool AutoFree = false;

private:
    friend struct DragMachinery;
    TObject* dragTarget_ = nullptr;
    TPoint dragPos_;
    bool dropped_ = false;
    bool cancelling_ = false;
};

class TBaseDragControlObject : public TDragObject {
    TALO_CLASS(TBaseDragControlObject, TDragObject)
public:
    explicit TBaseDragControlObject(TControl* AControl = nullptr) : control_(AControl) {}
    TControl* GetControl() const override { return control_; }
    void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;

private:
    TControl* control_;
};

class TDragControlObject : public TBaseDragControlObject {
    TALO_CLASS(TDragControlObject, TBaseDragControlObject)
public:
    using TBaseDragControlObject::TBaseDragControlObject;
    TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
};

// A dock drag: the control, where it would go (DockRect, screen coordinates), and on
// which side of which docked control it would be dropped.
class TDragDockObject : public TBaseDragControlObject {
    TALO_CLASS(TDragDockObject, TBaseDragControlObject)
public:
    explicit TDragDockObject(TControl* AControl = nullptr) : TBaseDragControlObject(AControl) {}
    const TRect& GetDockRect() const { return dockRect_; }
    void SetDockRect(const TRect& Value) { dockRect_ = Value; }
    TAlign GetDropAlign() const { return dropAlign_; }
    void SetDropAlign(TAlign Value) { dropAlign_ = Value; }
    TControl* GetDropOnControl() const { return dropOnControl_; }
    void SetDropOnControl(TControl* Value) { dropOnControl_ = Value; }
    // Released where no site takes it, the control floats at the dock rectangle.
    void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;

private:
    TRect dockRect_;
    TAlign dropAlign_ = alNone;
    TControl* dropOnControl_ = nullptr;
};

// The drag in progress, or nullptr.
TDragObject* DragObjectInProgress();
// Cancels a drag in progress (Esc does it too).
void CancelDrag();

// ---- the mouse -------------------------------------------------------------------------

class TMouse : public TObject {
    TALO_CLASS(TMouse, TObject)
public:
    HWND GetCapture() const;
    void SetCapture(HWND Value);
    TPoint GetCursorPos() const;
    void SetCursorPos(const TPoint& Value);
    Integer GetWheelScrollLines() const;
    Integer GetDragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(Integer Value) { dragThreshold_ = Value; }
    bool GetDragImmediate() const { return dragImmediate_; }
    void SetDragImmediate(bool Value) { dragImmediate_ = Value; }
    bool GetMousePresent() const { return true; }
    bool GetWheelPresent() const { return true; }

private:
    Integer dragThreshold_ = 5;
    bool dragImmediate_ = true;
};

extern TMouse* Mouse;

// ---- finding controls -------------------------------------------------------------------

TWinControl* FindControl(HWND Handle);
// The windowed control under a screen point.
TWinControl* FindVCLWindow(const TPoint& Pos);
// The deepest control (windowed or not) under a screen point.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
bool IsVCLControl(HWND Handle);
// The form holding the control (nullptr when it is not on a form).
TCustomForm* GetParentForm(TControl* Control);
// EInvalidOperation "Control 'X' has no parent form" when it is not on a form.
TCustomForm* ValidParentForm(TControl* Control);

// Moves the logical origin of a device context by (DX, DY): what was drawn at (DX, DY)
// is drawn at (0, 0) afterwards.
void MoveWindowOrg(HDC DC, Integer DX, Integer DY);

// A hidden window whose messages go to the method (for non-visual components).
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);

namespace plat {

// Shows a control's popup menu; installed by the menu classes.
using PopupMenuHandler = std::function<void(TPopupMenu* Menu, TControl* Control, TPoint ScreenPos)>;
void SetPopupMenuHandler(PopupMenuHandler handler);

// Runs the enabled item of a menu (pop-up or main menu) whose shortcut is the key of
// the message; true when one ran. Installed by the menu classes.
using MenuShortCutHandler = std::function<bool(TComponent* Menu, TWMKey& Message)>;
void SetMenuShortCutHandler(MenuShortCutHandler handler);
bool MenuIsShortCut(TComponent* Menu, TWMKey& Message);

// Runs a window message through the application's exception handler.
void SafeWindowProc(TControl* Control, TMessage& Message);

// Mouse enter/leave tracking: the control the mouse is over.
void UpdateMouseControl();
TControl* MouseControl();

// Drag and drop internals the application's message loop calls.
bool DragHandlesMessage(tagMSG& Msg);

} // namespace plat
