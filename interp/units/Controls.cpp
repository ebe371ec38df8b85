/*
 * Serves native controls to scripts and lets script routines handle native control events. In one
 * direction, small functions read a script's arguments from TPasInterpreterArgs, call the native
 * control and put the answer in a Variant; RegisterControlsAdapter ties them to the names scripts
 * use. In the other, a native event runs a method of TPasInterpreterControlsEvent, which turns the
 * parameters into variants, runs the routine through CallFunction and reads changed var parameters
 * back from Args(). The adapter is given those bridge methods by name, so PublishBridge runs
 * before the event handlers are added.
 */
#include "interp/units/Controls.h"

#include "interp/Events.h"
#include "interp/Records.h"
#include "interp/units/ControlsImageLists.h"
#include "platform/core/Lists.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Forms.h"

#include <algorithm>

using namespace pasunit;

// The bridge between native mouse, keyboard and drag events and script routines: each
// method has the signature of one event type, runs the routine with the event's values
// and hands what the routine left in its var parameters back to the caller.
class TPasInterpreterControlsEvent : public TPasInterpreterEvent {
    TALO_CLASS(TPasInterpreterControlsEvent, TPasInterpreterEvent)
public:
    // The method names matter beyond C++: PublishBridge publishes them as texts and
    // RegisterControlsAdapter builds the same texts from the event type names. Renaming a method
    // means changing both places, and the compiler does not notice a mismatch.
    void MouseEvent(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    // A move has no button of its own; as in the VCL, the buttons held down during it are members
    // of Shift.
    void MouseMoveEvent(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    // Key takes the low 16 bits of what the routine leaves in it.
    void KeyEvent(TObject* Sender, Word& Key, TShiftState Shift);
    // Key travels as a text of one character and takes the first character of what the
    // routine leaves; an empty text gives #0 (no key).
    void KeyPressEvent(TObject* Sender, char& Key);
    // State travels as its ordinal (dsDragEnter 0, dsDragLeave 1, dsDragMove 2).
    void DragOverEvent(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    void DragDropEvent(TObject* Sender, TObject* Source, Integer X, Integer Y);
    // The routine may hand back a drag object (or nil); anything else is refused.
    void StartDragEvent(TObject* Sender, TDragObject*& DragObject);
    // As in the VCL, Target is nil when the drag ended without a control taking the drop, so a
    // routine has to allow for that.
    void EndDragEvent(TObject* Sender, TObject* Target, Integer X, Integer Y);
};

// The class scripts name custom controls by in casts; through it the unit reaches the
// drawing members custom controls keep protected. Nothing makes instances of it.
class THackCustomControl : public TCustomControl {
    // Paint and PaintWindow must not be declared in this class. The calls below work because a
    // member named through the derived class, but inherited from the base, yields a pointer to a
    // member of the base, which fits a plain TCustomControl.
    TALO_CLASS(THackCustomControl, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    // Naming Paint through THackCustomControl satisfies the protected access rule, and the pointer
    // is then applied to Control without casting it to a class it does not have. A virtual method
    // called this way still runs the override of the control's real class.
    static void CallPaint(TCustomControl& Control) { (Control.*&THackCustomControl::Paint)(); }
    // DC is passed on as it is; the caller keeps hold of it.
    static void CallPaintWindow(TCustomControl& Control, HDC DC) { (Control.*&THackCustomControl::PaintWindow)(DC); }
};

namespace {

// The protected members of windowed controls the unit serves.
struct WinControlAccess : TWinControl {
    // The same route as in THackCustomControl: the protected method is named through the derived
    // struct and called on an ordinary TWinControl, so the struct needs no instance and no cast.
    static void CallUpdateControlState(TWinControl& c) { (c.*&WinControlAccess::UpdateControlState)(); }
    // Here the pointer is to a data member, so this only reads the field of the given control and
    // cannot change it.
    static WNDPROC DefWndProcOf(const TWinControl& c) { return c.*&WinControlAccess::defWndProc_; }
};

// Gives a routine the shift state as a script set value. The mouse, mouse move and key events
// share it, so they hand over the state in one form.
Variant ShiftValue(TShiftState Shift) { return SetValue(Shift); }

} // namespace

void TPasInterpreterControlsEvent::MouseEvent(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                              Integer Y)
{
    // CallFunction needs somewhere to put a result, but an event has none to give back, so this
    // variable is left unread here and in the other event methods.
    Variant result;
    // Button travels as a Byte ordinal, so a routine can compare it with the constants mbLeft,
    // mbRight and mbMiddle registered below. The order of the list is the order of the routine's
    // parameters.
    CallFunction(nullptr, {ObjectToVariant(Sender), Variant(Byte(Button)), ShiftValue(Shift), Variant(X), Variant(Y)},
                 result);
}

void TPasInterpreterControlsEvent::MouseMoveEvent(TObject* Sender, TShiftState Shift, Integer X, Integer Y)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Sender), ShiftValue(Shift), Variant(X), Variant(Y)}, result);
}

void TPasInterpreterControlsEvent::KeyEvent(TObject* Sender, Word& Key, TShiftState Shift)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Sender), Variant(Key), ShiftValue(Shift)}, result);
    // Index 1 is Key, since Sender is 0. The cast keeps 16 bits: a routine that leaves 13 gives
    // 13, one that leaves 65549 (65536 + 13) gives 13 as well, and -1 gives 65535. A routine that
    // does not touch Key hands the old key back.
    Key = Word(Args().Values[1].AsInteger());
}

void TPasInterpreterControlsEvent::KeyPressEvent(TObject* Sender, char& Key)
{
    Variant result;
    // String(1, Key) makes a text of exactly one character whatever Key is, so even #0 goes out as
    // a text of length 1 and not as an empty one.
    CallFunction(nullptr, {ObjectToVariant(Sender), Variant(String(1, Key))}, result);
    const String key = Args().Values[1].AsString();
    // The empty case is tested first because there is no first character to take then. A routine
    // that leaves 'AB' gives 'A'; one that leaves '' swallows the key.
    Key = key.empty() ? '\0' : key[0];
}

void TPasInterpreterControlsEvent::DragOverEvent(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                                 TDragState State, bool& Accept)
{
    // The state travels as a set value whose mask is the state's ordinal.
    Variant result;
    CallFunction(nullptr,
                 {ObjectToVariant(Sender), ObjectToVariant(Source), Variant(X), Variant(Y),
                  SetToVariant(Cardinal(State)), Variant(Accept)},
                 result);
    // The parameters count from 0: Sender, Source, X, Y, State, Accept, which makes Accept number
    // 5. Adding a parameter before it moves this index. A routine that leaves Accept alone returns
    // the value the caller passed in.
    Accept = Args().Values[5].AsBoolean();
}

void TPasInterpreterControlsEvent::DragDropEvent(TObject* Sender, TObject* Source, Integer X, Integer Y)
{
    Variant result;
    // X and Y go by value and nothing is read back: a drop has no answer for the caller.
    CallFunction(nullptr, {ObjectToVariant(Sender), ObjectToVariant(Source), Variant(X), Variant(Y)}, result);
}

void TPasInterpreterControlsEvent::StartDragEvent(TObject* Sender, TDragObject*& DragObject)
{
    Variant result;
    // The drag object the caller already has, or nil, is passed in, so a routine that ignores the
    // parameter gives back that same object.
    CallFunction(nullptr, {ObjectToVariant(Sender), ObjectToVariant(DragObject)}, result);
    // The reference is written only once the conversion has succeeded, so a value that is refused
    // by an exception leaves the caller's DragObject as it was.
    DragObject = ObjectAs<TDragObject>(Args().Values[1]);
}

void TPasInterpreterControlsEvent::EndDragEvent(TObject* Sender, TObject* Target, Integer X, Integer Y)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Sender), ObjectToVariant(Target), Variant(X), Variant(Y)}, result);
}

namespace {

// ---- TControl ----

TControl& Control(const TPasInterpreterArgs& a) { return Self<TControl>(a); }

// A script's message parameters are numbers. The messages whose parameters the controls
// read as the address of a text, a structure or an object would read or write wherever
// that number points: they are refused.
void RequireNumbersOnly(Cardinal Msg)
{
    // A script that sent WM_SETTEXT with an LParam of 5 would have the control read a text at
    // address 5. When a control learns a message that reads WParam or LParam as an address, that
    // message belongs in this list. ControlPerform and WinControlBroadcast consult it before their
    // message goes out.
    static constexpr Cardinal kAddresses[] = {
        WM_CREATE, WM_NCCREATE, WM_SETTEXT, WM_GETTEXT, WM_SETTEXTW, WM_GETTEXTW, WM_GETMINMAXINFO,
        WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCCALCSIZE, WM_DRAWITEM, WM_MEASUREITEM, WM_GETDLGCODE,
        CN_DRAWITEM, CN_MEASUREITEM, CM_FOCUSCHANGED, CM_PARENTFONTCHANGED, CM_CHILDKEY, CM_DRAG, CM_HINTSHOW,
        CM_CONTROLCHANGE, CM_ACTIONEXECUTE, CM_ACTIONUPDATE, CM_DOCKNOTIFICATION,
    };
    // The whole message number is compared, not a range, so a message not listed passes. The error
    // shows the number in hexadecimal.
    if (std::find(std::begin(kAddresses), std::end(kAddresses), Msg) != std::end(kAddresses))
        throw EInvalidOperation("Message $%x passes addresses: a script cannot send it", {Integer(Msg)});
}

// A script chooses only whether the drag starts at once; the threshold is fixed at -1, which in
// the VCL asks for the default distance.
void ControlBeginDrag(Variant&, TPasInterpreterArgs& a) { Control(a).BeginDrag(BoolArg(a, 0), -1); }
void ControlBringToFront(Variant&, TPasInterpreterArgs& a) { Control(a).BringToFront(); }
void ControlSendToBack(Variant&, TPasInterpreterArgs& a) { Control(a).SendToBack(); }
void ControlHide(Variant&, TPasInterpreterArgs& a) { Control(a).Hide(); }
void ControlShow(Variant&, TPasInterpreterArgs& a) { Control(a).Show(); }
void ControlRefresh(Variant&, TPasInterpreterArgs& a) { Control(a).Refresh(); }
// Points cross the border as script records: PointArg reads one from the argument and PointValue
// makes a new one, so the script's own point is not altered.
void ControlClientToScreen(Variant& v, TPasInterpreterArgs& a)
{
    v = PointValue(Control(a).ClientToScreen(PointArg(a, 0)));
}
void ControlScreenToClient(Variant& v, TPasInterpreterArgs& a)
{
    v = PointValue(Control(a).ScreenToClient(PointArg(a, 0)));
}
void ControlDragging(Variant& v, TPasInterpreterArgs& a) { v = Control(a).Dragging(); }
void ControlDragDrop(Variant&, TPasInterpreterArgs& a)
{
    Control(a).DragDrop(ObjectArg(a, 0), IntArg(a, 1), IntArg(a, 2));
}
void ControlEndDrag(Variant&, TPasInterpreterArgs& a) { Control(a).EndDrag(BoolArg(a, 0)); }
// The control writes into a native buffer that CopyIntoTextArg hands to the lambda, and the text
// then goes to argument 0. That argument is registered as a var parameter for this reason; without
// the {0} in the registration the script's variable would not receive it.
void ControlGetTextBuf(Variant& v, TPasInterpreterArgs& a)
{
    TControl& control = Control(a);
    v = CopyIntoTextArg(a, 0, IntArg(a, 1),
                        [&](char* buffer, Integer size) { return control.GetTextBuf(buffer, size); });
}
void ControlGetTextLen(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetTextLen(); }
void ControlInvalidate(Variant&, TPasInterpreterArgs& a) { Control(a).Invalidate(); }
void ControlRepaint(Variant&, TPasInterpreterArgs& a) { Control(a).Repaint(); }
void ControlUpdate(Variant&, TPasInterpreterArgs& a) { Control(a).Update(); }
// The message is checked before Perform runs. WParam is widened through Cardinal and LParam with
// its sign: where both are 64 bits wide, a script's -1 becomes 4294967295 as WParam but stays -1
// as LParam. The answer is cut down to an Integer.
void ControlPerform(Variant& v, TPasInterpreterArgs& a)
{
    RequireNumbersOnly(Cardinal(IntArg(a, 0)));
    v = Integer(Control(a).Perform(Cardinal(IntArg(a, 0)), WPARAM(Cardinal(IntArg(a, 1))), LPARAM(IntArg(a, 2))));
}
void ControlSetBounds(Variant&, TPasInterpreterArgs& a)
{
    Control(a).SetBounds(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3));
}
// The pointer has to hold only for the length of this call: a text returned by value is destroyed
// at the end of the statement, so SetTextBuf must not keep the address.
void ControlSetTextBuf(Variant&, TPasInterpreterArgs& a) { Control(a).SetTextBuf(PCharArg(a, 0).c_str()); }
// Enumerations go to scripts as Byte ordinals, which lets a script compare the value with alNone,
// alTop and the others, and EnumOf turns the number back in the setter. DragMode and ImeMode work
// the same way.
void ControlGetAlign(Variant& v, TPasInterpreterArgs& a) { v = Byte(Control(a).GetAlign()); }
void ControlSetAlign(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetAlign(EnumOf<TAlign>(v)); }
void ControlGetBoundsRect(Variant& v, TPasInterpreterArgs& a) { v = RectValue(Control(a).GetBoundsRect()); }
void ControlSetBoundsRect(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetBoundsRect(RectOf(v)); }
void ControlGetClientHeight(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetClientHeight(); }
void ControlSetClientHeight(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetClientHeight(v.AsInteger()); }
void ControlGetClientWidth(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetClientWidth(); }
void ControlSetClientWidth(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetClientWidth(v.AsInteger()); }
void ControlClientOrigin(Variant& v, TPasInterpreterArgs& a) { v = PointValue(Control(a).GetClientOrigin()); }
void ControlClientRect(Variant&, TPasInterpreterArgs&) { NotImplemented("TControl.ClientRect"); }
void ControlGetControlState(Variant&, TPasInterpreterArgs&) { NotImplemented("TControl.ControlState"); }
void ControlSetControlState(const Variant&, TPasInterpreterArgs&) { NotImplemented("TControl.ControlState"); }
void ControlGetControlStyle(Variant&, TPasInterpreterArgs&) { NotImplemented("TControl.ControlStyle"); }
void ControlSetControlStyle(const Variant&, TPasInterpreterArgs&) { NotImplemented("TControl.ControlStyle"); }
void ControlGetParent(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Control(a).GetParent()); }
// Only a windowed control can hold children, so an object of another class is refused by ObjectAs.
// A nil value arrives as a null parent.
void ControlSetParent(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetParent(ObjectAs<TWinControl>(v)); }
void ControlGetShowHint(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetShowHint(); }
void ControlSetShowHint(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetShowHint(v.AsBoolean()); }
void ControlGetVisible(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetVisible(); }
void ControlSetVisible(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetVisible(v.AsBoolean()); }
void ControlGetEnabled(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetEnabled(); }
void ControlSetEnabled(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetEnabled(v.AsBoolean()); }
void ControlGetWindowProc(Variant&, TPasInterpreterArgs&) { NotImplemented("TControl.WindowProc"); }
void ControlSetWindowProc(const Variant&, TPasInterpreterArgs&) { NotImplemented("TControl.WindowProc"); }
void ControlGetLeft(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetLeft(); }
void ControlSetLeft(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetLeft(v.AsInteger()); }
void ControlGetTop(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetTop(); }
void ControlSetTop(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetTop(v.AsInteger()); }
void ControlGetWidth(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetWidth(); }
void ControlSetWidth(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetWidth(v.AsInteger()); }
void ControlGetHeight(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetHeight(); }
void ControlSetHeight(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetHeight(v.AsInteger()); }
// SmallInt keeps the sign of a cursor number: -11 reaches the script as -11, where an unsigned
// 16-bit value would give 65525. DragCursor and StringToCursor go out in the same form.
void ControlGetCursor(Variant& v, TPasInterpreterArgs& a) { v = SmallInt(Control(a).GetCursor()); }
void ControlSetCursor(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetCursor(TCursor(v.AsInteger())); }
void ControlGetHint(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetHint(); }
void ControlSetHint(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetHint(v.AsString()); }
void ControlGetText(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetText(); }
void ControlSetText(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetText(v.AsString()); }
// A colour is carried as a signed number. One with its top bit set, such as $8000000F, shows up in
// the script as -2147483633, and the setter's cast makes the same colour of it again.
void ControlGetColor(Variant& v, TPasInterpreterArgs& a) { v = Integer(Control(a).GetColor()); }
void ControlSetColor(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetColor(TColor(v.AsInteger())); }
void ControlGetDesktopFont(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetDesktopFont(); }
void ControlSetDesktopFont(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetDesktopFont(v.AsBoolean()); }
void ControlGetIsControl(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetIsControl(); }
void ControlSetIsControl(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetIsControl(v.AsBoolean()); }
void ControlGetMouseCapture(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetMouseCapture(); }
void ControlSetMouseCapture(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetMouseCapture(v.AsBoolean()); }
void ControlGetParentColor(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetParentColor(); }
void ControlSetParentColor(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetParentColor(v.AsBoolean()); }
void ControlGetParentFont(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetParentFont(); }
void ControlSetParentFont(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetParentFont(v.AsBoolean()); }
void ControlGetParentShowHint(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetParentShowHint(); }
void ControlSetParentShowHint(const Variant& v, TPasInterpreterArgs& a)
{
    Control(a).SetParentShowHint(v.AsBoolean());
}
void ControlGetDragCursor(Variant& v, TPasInterpreterArgs& a) { v = SmallInt(Control(a).GetDragCursor()); }
void ControlSetDragCursor(const Variant& v, TPasInterpreterArgs& a)
{
    Control(a).SetDragCursor(TCursor(v.AsInteger()));
}
void ControlGetDragMode(Variant& v, TPasInterpreterArgs& a) { v = Byte(Control(a).GetDragMode()); }
void ControlSetDragMode(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetDragMode(EnumOf<TDragMode>(v)); }
// The script gets the control's own font object, not a copy, so a change made to it there is a
// change to this control's font.
void ControlGetFont(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Control(a).GetFont()); }
void ControlSetFont(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetFont(ObjectAs<TFont>(v)); }
void ControlGetPopupMenu(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Control(a).GetPopupMenu()); }
void ControlSetPopupMenu(const Variant& v, TPasInterpreterArgs& a)
{
    // The menu must be a TPopupMenu; another kind of menu is refused before the control is
    // touched.
    Control(a).SetPopupMenu(ObjectAs<TPopupMenu>(v));
}
// The control keeps a copy of the text it is given.
void ControlGetWindowText(Variant& v, TPasInterpreterArgs& a) { v = Control(a).GetTextBuffer(); }
void ControlSetWindowText(const Variant& v, TPasInterpreterArgs& a) { Control(a).SetTextBuffer(v.AsString()); }

// ---- TWinControl ----

TWinControl& WinControl(const TPasInterpreterArgs& a) { return Self<TWinControl>(a); }

// The script's number is turned into a native window by WindowArg. This constructor takes a parent
// window and no owner, unlike Create, which is registered through CreateOwned.
void WinControlCreateParented(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(TWinControl::CreateParented(WindowArg(a, 0)));
}
// A field of the message record a script passes to Broadcast.
Variant MessageField(const TPasInterpreterRecHolder& Message, const char* Name)
{
    Variant value;
    // A record without the field ends in an error that names it. The error must not return, or an
    // unset value would be used as a number in the message.
    if (!ReadRecordField(Message, Name, value))
        PasInterpreterErrorN(104, -1, Name);
    return value;
}
// The message is a record of the script with the fields Msg, WParam, LParam and Result:
// a message record is made of them, handed to every child, and its Result is written
// back into the script's record.
void WinControlBroadcast(Variant&, TPasInterpreterArgs& a)
{
    TWinControl& control = WinControl(a);
    TPasInterpreterRecHolder* record = VariantToRecHolder(Arg(a, 0));
    // Anything but a record is refused here; the lines below dereference the pointer and count on
    // the error not returning.
    if (!record)
        PasInterpreterError(109, -1);
    TMessage message;
    message.Msg = Cardinal(MessageField(*record, "Msg").AsInteger());
    // The check stands before the message is handed out, so a refused message reaches no child at
    // all.
    RequireNumbersOnly(message.Msg);
    // The two parameters are widened as in ControlPerform: WParam without a sign, LParam with one.
    message.WParam = WPARAM(Cardinal(MessageField(*record, "WParam").AsInteger()));
    message.LParam = LPARAM(MessageField(*record, "LParam").AsInteger());
    // Result starts from what the script put in its record, not from 0, so children see that value
    // first. A script that wants a clean answer sets it to 0 before the call.
    message.Result = LRESULT(MessageField(*record, "Result").AsInteger());
    control.Broadcast(message);
    // Only Result goes back. Changes a child makes to Msg, WParam or LParam stay in the native
    // message and do not show in the script's record.
    WriteRecordField(*record, "Result", Variant(Integer(message.Result)));
}
void WinControlCanFocus(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).CanFocus(); }
void WinControlFocused(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).Focused(); }
void WinControlHandleAllocated(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).HandleAllocated(); }
// A nil argument is passed on as a null pointer rather than refused here; an object that is not a
// control does not get that far.
void WinControlContainsControl(Variant& v, TPasInterpreterArgs& a)
{
    v = WinControl(a).ContainsControl(ObjectArgAs<TControl>(a, 0));
}
// The script supplies the point and whether disabled controls count. The last argument is fixed at
// false, which in the VCL leaves windowed children out, so a script finds only children without a
// window of their own.
void WinControlControlAtPos(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(WinControl(a).ControlAtPos(PointArg(a, 0), BoolArg(a, 1), false));
}
// As in the VCL these calls are counted: alignment resumes when EnableAlign has been called as
// often as DisableAlign, so a script has to pair them.
void WinControlDisableAlign(Variant&, TPasInterpreterArgs& a) { WinControl(a).DisableAlign(); }
void WinControlEnableAlign(Variant&, TPasInterpreterArgs& a) { WinControl(a).EnableAlign(); }
void WinControlHandleNeeded(Variant&, TPasInterpreterArgs& a) { WinControl(a).HandleNeeded(); }
void WinControlRealign(Variant&, TPasInterpreterArgs& a) { WinControl(a).Realign(); }
void WinControlUpdateControlState(Variant&, TPasInterpreterArgs& a)
{
    WinControlAccess::CallUpdateControlState(WinControl(a));
}
void WinControlGetTabOrderList(Variant&, TPasInterpreterArgs& a)
{
    // The list is the script's own and is filled in place. Required gives a reference, so the
    // script has to create the list before the call.
    TList& list = Required<TList>(a, 0);
    std::vector<TWinControl*> order;
    WinControl(a).GetTabOrderList(order);
    // The controls are appended behind whatever the list already holds: a list with 2 entries and
    // 3 controls in the tab order ends with 5. They go in as bare pointers, so an entry does not
    // outlive its control.
    for (TWinControl* c : order)
        list.Add(c);
}
// A control is listed under one parent only: InsertControl takes it out of the parent
// it had, and RemoveControl of a control that is not a child leaves it where it is. A
// control cannot go into itself or into one of its own children.
void WinControlInsertControl(Variant&, TPasInterpreterArgs& a)
{
    TWinControl& parent = WinControl(a);
    TControl& control = Required<TControl>(a, 0);
    // The question is put to the control that moves: if A holds B, B.InsertControl(A) is refused
    // because A contains B. Without this the parents would form a loop. ContainsControl also
    // answers true for the control itself, which is why the message tells the two cases apart.
    // IsWindowed comes first, since the cast is valid only for a windowed control and others hold
    // no children.
    if (control.IsWindowed() && static_cast<TWinControl&>(control).ContainsControl(&parent))
        throw EInvalidOperation(&control == &parent ? "A control cannot have itself as its parent"
                                                    : "A control cannot have one of its own children as its parent");
    TWinControl* old = control.GetParent();
    // Inserting a child that is already here does nothing, so it is not taken out and put in
    // again.
    if (old == &parent)
        return;
    // The old parent lets go before the new one takes the control; in the other order it would for
    // a moment be listed under both.
    if (old)
        old->RemoveControl(&control);
    parent.InsertControl(&control);
}
void WinControlRemoveControl(Variant&, TPasInterpreterArgs& a)
{
    TControl& control = Required<TControl>(a, 0);
    // Comparing the parent first keeps a control of another parent, or of none, away from the
    // native RemoveControl, so such a call ends quietly.
    if (control.GetParent() == &WinControl(a))
        WinControl(a).RemoveControl(&control);
}
void WinControlSetFocus(Variant&, TPasInterpreterArgs& a) { WinControl(a).SetFocus(); }
void WinControlPaintTo(Variant&, TPasInterpreterArgs& a)
{
    WinControl(a).PaintTo(HandleArg<HDC>(a, 0), IntArg(a, 1), IntArg(a, 2));
}
// As in the VCL the two numbers form a ratio, multiplier first: 3 and 2 turn a width of 100 into
// 150. The second number is the divisor and must not be 0.
void WinControlScaleBy(Variant&, TPasInterpreterArgs& a) { WinControl(a).ScaleBy(IntArg(a, 0), IntArg(a, 1)); }
void WinControlScrollBy(Variant&, TPasInterpreterArgs& a) { WinControl(a).ScrollBy(IntArg(a, 0), IntArg(a, 1)); }
void WinControlBrush(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(WinControl(a).GetBrush()); }
// Children count from 0, so the last one is at ControlCount - 1. The index is passed on without a
// check here.
void WinControlControls(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(WinControl(a).GetControls(IntArg(a, 0)));
}
void WinControlControlCount(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).GetControlCount(); }
// Reading Handle can make the window when there is none yet, as in the VCL. A script that only
// wants to look uses HandleAllocated or WindowHandle.
void WinControlHandle(Variant& v, TPasInterpreterArgs& a) { v = WindowToScript(WinControl(a).GetHandle()); }
// Windows cross the border as numbers: WindowToScript makes the number and ScriptToWindow in the
// setter turns it back. A window must not be passed without this pair.
void WinControlGetParentWindow(Variant& v, TPasInterpreterArgs& a)
{
    v = WindowToScript(WinControl(a).GetParentWindow());
}
void WinControlSetParentWindow(const Variant& v, TPasInterpreterArgs& a)
{
    WinControl(a).SetParentWindow(ScriptToWindow(v.AsInteger()));
}
void WinControlShowing(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).GetShowing(); }
// The signed 16-bit value keeps a tab order of -1 as -1 instead of turning it into 65535.
void WinControlGetTabOrder(Variant& v, TPasInterpreterArgs& a) { v = SmallInt(WinControl(a).GetTabOrder()); }
void WinControlSetTabOrder(const Variant& v, TPasInterpreterArgs& a)
{
    WinControl(a).SetTabOrder(TTabOrder(v.AsInteger()));
}
void WinControlGetTabStop(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).GetTabStop(); }
void WinControlSetTabStop(const Variant& v, TPasInterpreterArgs& a) { WinControl(a).SetTabStop(v.AsBoolean()); }
void WinControlGetHelpContext(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).GetHelpContext(); }
void WinControlSetHelpContext(const Variant& v, TPasInterpreterArgs& a)
{
    WinControl(a).SetHelpContext(v.AsInteger());
}
void WinControlGetCtl3D(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).GetCtl3D(); }
void WinControlSetCtl3D(const Variant& v, TPasInterpreterArgs& a) { WinControl(a).SetCtl3D(v.AsBoolean()); }
void WinControlGetParentCtl3D(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).GetParentCtl3D(); }
void WinControlSetParentCtl3D(const Variant& v, TPasInterpreterArgs& a)
{
    WinControl(a).SetParentCtl3D(v.AsBoolean());
}
void WinControlGetDefWndProc(Variant& v, TPasInterpreterArgs& a)
{
    // The field is protected, hence the way through WinControlAccess. A function pointer does not
    // convert to void* by itself, which is why the cast is spelled out. The script can look at the
    // address or compare it.
    v = PointerToVariant(reinterpret_cast<void*>(WinControlAccess::DefWndProcOf(WinControl(a))));
}
// A script cannot hand a window a code address to call.
void WinControlSetDefWndProc(const Variant&, TPasInterpreterArgs&) { NotImplemented("TWinControl.DefWndProc"); }
void WinControlGetImeMode(Variant& v, TPasInterpreterArgs& a) { v = Byte(WinControl(a).GetImeMode()); }
void WinControlSetImeMode(const Variant& v, TPasInterpreterArgs& a) { WinControl(a).SetImeMode(EnumOf<TImeMode>(v)); }
void WinControlGetImeName(Variant& v, TPasInterpreterArgs& a) { v = WinControl(a).GetImeName(); }
void WinControlSetImeName(const Variant& v, TPasInterpreterArgs& a) { WinControl(a).SetImeName(v.AsString()); }
// The window the control has (0 while it has none), without making one.
void WinControlGetWindowHandle(Variant& v, TPasInterpreterArgs& a)
{
    TWinControl& control = WinControl(a);
    v = control.HandleAllocated() ? WindowToScript(control.GetHandle()) : 0;
}
// The control owns its window: a script cannot give it another one.
void WinControlSetWindowHandle(const Variant&, TPasInterpreterArgs&) { NotImplemented("TWinControl.WindowHandle"); }

// ---- TCustomControl ----

void CustomControlPaint(Variant&, TPasInterpreterArgs& a) { THackCustomControl::CallPaint(Self<TCustomControl>(a)); }
// The script passes the device context as a number, and HandleArg gives it back its native type
// before the protected PaintWindow runs.
void CustomControlPaintWindow(Variant&, TPasInterpreterArgs& a)
{
    THackCustomControl::CallPaintWindow(Self<TCustomControl>(a), HandleArg<HDC>(a, 0));
}
void CustomControlCanvas(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(Self<TCustomControl>(a).GetCanvas());
}

// ---- routines ----

void IsDragObject(Variant& v, TPasInterpreterArgs& a) { v = dynamic_cast<TDragObject*>(ObjectArg(a, 0)) != nullptr; }
// This wrapper and the ones below that call a framework routine bear names other than the
// routine's own. With the same name, the wrapper would hide the native routine inside this
// namespace and the call would look for itself.
void FindControlOf(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(FindControl(WindowArg(a, 0))); }
void FindVCLWindowAt(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(FindVCLWindow(PointArg(a, 0))); }
void FindDragTargetAt(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(FindDragTarget(PointArg(a, 0), BoolArg(a, 1)));
}
void CaptureControl(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(GetCaptureControl()); }
// A nil argument is meaningful: it gives the mouse capture up, as in the VCL.
void SetCaptureControlTo(Variant&, TPasInterpreterArgs& a) { SetCaptureControl(ObjectArgAs<TControl>(a, 0)); }
void CancelDragging(Variant&, TPasInterpreterArgs&) { CancelDrag(); }
void CursorText(Variant& v, TPasInterpreterArgs& a) { v = CursorToString(TCursor(IntArg(a, 0))); }
void CursorOfText(Variant& v, TPasInterpreterArgs& a) { v = SmallInt(StringToCursor(TextArg(a, 0))); }
// The output replaces the script's second argument as a value of the output's kind; the
// argument stays as it was when there is nothing to give.
void CursorIdent(Variant& v, TPasInterpreterArgs& a)
{
    String ident;
    // The name lands in a local text first, so a failed lookup cannot leave a partial result in
    // the script's variable.
    const bool found = CursorToIdent(IntArg(a, 0), ident);
    if (found)
        a.Values[1] = ident;
    v = found;
}
// IdentToCursor('crHourGlass', C) sets C to -11 and returns True; with an unknown name it returns
// False and C keeps its value. The local stands in between because the native routine wants a
// LongInt by reference, not a Variant.
void IdentCursor(Variant& v, TPasInterpreterArgs& a)
{
    LongInt cursor = 0;
    const bool found = IdentToCursor(TextArg(a, 0), cursor);
    if (found)
        a.Values[1] = Integer(cursor);
    v = found;
}
// As in the VCL a hint may hold two texts divided by '|': of 'Open|Opens a file' this gives 'Open'
// and LongHint gives 'Opens a file'. Without the bar both give the whole text.
void ShortHint(Variant& v, TPasInterpreterArgs& a) { v = GetShortHint(TextArg(a, 0)); }
void LongHint(Variant& v, TPasInterpreterArgs& a) { v = GetLongHint(TextArg(a, 0)); }
// Window procedures start windows the framework makes; a script makes none itself.
void InitWndProc(Variant&, TPasInterpreterArgs&) { NotImplemented("InitWndProc"); }
void SendAppMessage(Variant& v, TPasInterpreterArgs& a)
{
    v = Integer(SendMessage(Application->GetHandle(), UINT(IntArg(a, 0)), WPARAM(Cardinal(IntArg(a, 1))),
                            LPARAM(IntArg(a, 2))));
}
// The two numbers are an offset added to the origin the device context has, not a new origin, so
// two calls with 5, 5 move it by 10, 10.
void MoveOrigin(Variant&, TPasInterpreterArgs& a) { MoveWindowOrg(HandleArg<HDC>(a, 0), IntArg(a, 1), IntArg(a, 2)); }

// Publishing belongs to the class and not to an adapter, so it is done once per process even when
// the unit is registered with several adapters. The flag is a plain static, so units are to be
// registered from one thread at a time.
void PublishBridge()
{
    static bool published = false;
    if (published)
        return;
    published = true;
    // The texts are what AddEventHandler is given later. The signature of each method has to stay
    // that of its event type, because native code calls it as a handler of that type.
    plat::Published<TPasInterpreterControlsEvent>()
        .Method("MouseEvent", &TPasInterpreterControlsEvent::MouseEvent)
        .Method("MouseMoveEvent", &TPasInterpreterControlsEvent::MouseMoveEvent)
        .Method("KeyEvent", &TPasInterpreterControlsEvent::KeyEvent)
        .Method("KeyPressEvent", &TPasInterpreterControlsEvent::KeyPressEvent)
        .Method("DragOverEvent", &TPasInterpreterControlsEvent::DragOverEvent)
        .Method("DragDropEvent", &TPasInterpreterControlsEvent::DragDropEvent)
        .Method("StartDragEvent", &TPasInterpreterControlsEvent::StartDragEvent)
        .Method("EndDragEvent", &TPasInterpreterControlsEvent::EndDragEvent);
}

} // namespace

// The one entry point from outside. Classes come before the members hung on them, and the event
// handlers come last, after the bridge has been published.
void RegisterControlsAdapter(TPasInterpreterAdapter& Adapter)
{
    // The registrar carries the adapter and the unit name, so what goes through it lands in the
    // unit Controls without naming it again.
    TUnitRegistrar r(Adapter, "Controls");
    // Constants written as native names follow the framework's enumerations by themselves. Those
    // written as numbers, the dmDrag group, dmFindTarget and the sf group, have to be kept in step
    // by hand.
    r.Constants({
        {"dmDragEnter", 0}, {"dmDragLeave", 1}, {"dmDragMove", 2}, {"dmDragDrop", 3}, {"dmDragCancel", 4},
        {"dmFindTarget", 5}, {"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom}, {"alLeft", alLeft},
        {"alRight", alRight}, {"alClient", alClient}, {"csLButtonDown", csLButtonDown}, {"csClicked", csClicked},
        {"csPalette", csPalette}, {"csReadingState", csReadingState}, {"csAlignmentNeeded", csAlignmentNeeded},
        {"csFocusing", csFocusing}, {"csCreating", csCreating}, {"csPaintCopy", csPaintCopy},
        {"csAcceptsControls", csAcceptsControls}, {"csCaptureMouse", csCaptureMouse},
        {"csDesignInteractive", csDesignInteractive}, {"csClickEvents", csClickEvents}, {"csFramed", csFramed},
        {"csSetCaption", csSetCaption}, {"csOpaque", csOpaque}, {"csDoubleClicks", csDoubleClicks},
        {"csFixedWidth", csFixedWidth}, {"csFixedHeight", csFixedHeight}, {"csNoDesignVisible", csNoDesignVisible},
        {"csReplicatable", csReplicatable}, {"csNoStdEvents", csNoStdEvents},
        {"csDisplayDragImage", csDisplayDragImage}, {"csReflector", csReflector}, {"csActionClient", csActionClient},
        {"csMenuEvents", csMenuEvents}, {"mbLeft", mbLeft}, {"mbRight", mbRight}, {"mbMiddle", mbMiddle},
        {"dmManual", dmManual}, {"dmAutomatic", dmAutomatic}, {"dsDragEnter", dsDragEnter},
        {"dsDragLeave", dsDragLeave}, {"dsDragMove", dsDragMove}, {"sfLeft", 0}, {"sfTop", 1}, {"sfWidth", 2},
        {"sfHeight", 3}, {"sfFont", 4},
    });

    const TClass control = TControl::StaticClass();
    // In the calls below the number is how many arguments the script passes, and the braces list
    // the arguments, counted from 0, that are var parameters and go back to the script. Where both
    // are left out the member takes no arguments.
    r.Class(control, "TControl");
    r.Get(control, "Create", &CreateOwned<TControl>, 1);
    r.Get(control, "BeginDrag", &ControlBeginDrag, 1);
    r.Get(control, "BringToFront", &ControlBringToFront);
    r.Get(control, "ClientToScreen", &ControlClientToScreen, 1);
    r.Get(control, "Dragging", &ControlDragging);
    r.Get(control, "DragDrop", &ControlDragDrop, 3);
    r.Get(control, "EndDrag", &ControlEndDrag, 1);
    r.Get(control, "GetTextBuf", &ControlGetTextBuf, 2, {0});
    r.Get(control, "GetTextLen", &ControlGetTextLen);
    r.Get(control, "Hide", &ControlHide);
    r.Get(control, "Invalidate", &ControlInvalidate);
    r.Get(control, "Perform", &ControlPerform, 3);
    r.Get(control, "Refresh", &ControlRefresh);
    r.Get(control, "Repaint", &ControlRepaint);
    r.Get(control, "ScreenToClient", &ControlScreenToClient, 1);
    r.Get(control, "SendToBack", &ControlSendToBack);
    r.Get(control, "SetBounds", &ControlSetBounds, 4);
    r.Get(control, "SetTextBuf", &ControlSetTextBuf, 1);
    r.Get(control, "Show", &ControlShow);
    r.Get(control, "Update", &ControlUpdate);
    r.Property(control, "Align", &ControlGetAlign, &ControlSetAlign);
    r.Property(control, "BoundsRect", &ControlGetBoundsRect, &ControlSetBoundsRect);
    r.Property(control, "ClientHeight", &ControlGetClientHeight, &ControlSetClientHeight);
    // Registered with Get alone, so a script can read it but has no setter to assign through;
    // Property is the form for members with both directions.
    r.Get(control, "ClientOrigin", &ControlClientOrigin);
    r.Get(control, "ClientRect", &ControlClientRect);
    r.Property(control, "ClientWidth", &ControlGetClientWidth, &ControlSetClientWidth);
    r.Property(control, "ControlState", &ControlGetControlState, &ControlSetControlState);
    r.Property(control, "ControlStyle", &ControlGetControlStyle, &ControlSetControlStyle);
    r.Property(control, "Parent", &ControlGetParent, &ControlSetParent);
    r.Property(control, "ShowHint", &ControlGetShowHint, &ControlSetShowHint);
    r.Property(control, "Visible", &ControlGetVisible, &ControlSetVisible);
    r.Property(control, "Enabled", &ControlGetEnabled, &ControlSetEnabled);
    r.Property(control, "WindowProc", &ControlGetWindowProc, &ControlSetWindowProc);
    r.Property(control, "Left", &ControlGetLeft, &ControlSetLeft);
    r.Property(control, "Top", &ControlGetTop, &ControlSetTop);
    r.Property(control, "Width", &ControlGetWidth, &ControlSetWidth);
    r.Property(control, "Height", &ControlGetHeight, &ControlSetHeight);
    r.Property(control, "Cursor", &ControlGetCursor, &ControlSetCursor);
    r.Property(control, "Hint", &ControlGetHint, &ControlSetHint);

    // These numbers must equal the ordinals of TImeMode, because WinControlSetImeMode turns a
    // script's number straight into that type and the getter sends the ordinal back.
    r.Constants({{"imDisable", 0}, {"imClose", 1}, {"imOpen", 2}, {"imDontCare", 3}, {"imSAlpha", 4}, {"imAlpha", 5},
                 {"imHira", 6}, {"imSKata", 7}, {"imKata", 8}, {"imChinese", 9}, {"imSHanguel", 10},
                 {"imHanguel", 11}});

    const TClass winControl = TWinControl::StaticClass();
    r.Class(winControl, "TWinControl");
    r.Get(winControl, "Create", &CreateOwned<TWinControl>, 1);
    r.Get(winControl, "CreateParented", &WinControlCreateParented, 1);
    // Argument 0 is the message record. It is marked as a var parameter because
    // WinControlBroadcast writes Result into it.
    r.Get(winControl, "Broadcast", &WinControlBroadcast, 1, {0});
    r.Get(winControl, "CanFocus", &WinControlCanFocus);
    r.Get(winControl, "ContainsControl", &WinControlContainsControl, 1);
    r.Get(winControl, "ControlAtPos", &WinControlControlAtPos, 2);
    r.Get(winControl, "DisableAlign", &WinControlDisableAlign);
    r.Get(winControl, "EnableAlign", &WinControlEnableAlign);
    r.Get(winControl, "Focused", &WinControlFocused);
    r.Get(winControl, "GetTabOrderList", &WinControlGetTabOrderList, 1);
    r.Get(winControl, "HandleAllocated", &WinControlHandleAllocated);
    r.Get(winControl, "HandleNeeded", &WinControlHandleNeeded);
    r.Get(winControl, "InsertControl", &WinControlInsertControl, 1);
    // Some members of TControl are registered again for TWinControl with the same functions. That
    // works because they take Self as a TControl, which a windowed control is too.
    r.Get(winControl, "Invalidate", &ControlInvalidate);
    r.Get(winControl, "PaintTo", &WinControlPaintTo, 3);
    r.Get(winControl, "RemoveControl", &WinControlRemoveControl, 1);
    r.Get(winControl, "Realign", &WinControlRealign);
    r.Get(winControl, "Repaint", &ControlRepaint);
    r.Get(winControl, "ScaleBy", &WinControlScaleBy, 2);
    r.Get(winControl, "ScrollBy", &WinControlScrollBy, 2);
    r.Get(winControl, "SetBounds", &ControlSetBounds, 4);
    r.Get(winControl, "SetFocus", &WinControlSetFocus);
    r.Get(winControl, "Update", &ControlUpdate);
    r.Get(winControl, "UpdateControlState", &WinControlUpdateControlState);
    r.Get(winControl, "Brush", &WinControlBrush);
    // The null setter makes the indexed property read-only: children come and go through
    // InsertControl, RemoveControl or Parent.
    r.Indexed(winControl, "Controls", &WinControlControls, nullptr);
    r.Get(winControl, "ControlCount", &WinControlControlCount);
    r.Get(winControl, "Handle", &WinControlHandle);
    r.Property(winControl, "ParentWindow", &WinControlGetParentWindow, &WinControlSetParentWindow);
    // A second name for ParentWindow, served by the same two functions, so a value set under one
    // name is read under the other.
    r.Property(winControl, "ParentWidget", &WinControlGetParentWindow, &WinControlSetParentWindow);
    r.Get(winControl, "Showing", &WinControlShowing);
    r.Property(winControl, "TabOrder", &WinControlGetTabOrder, &WinControlSetTabOrder);
    r.Property(winControl, "TabStop", &WinControlGetTabStop, &WinControlSetTabStop);
    r.Property(winControl, "HelpContext", &WinControlGetHelpContext, &WinControlSetHelpContext);

    r.Class(TGraphicControl::StaticClass(), "TGraphicControl");
    r.Get(TGraphicControl::StaticClass(), "Create", &CreateOwned<TGraphicControl>, 1);
    const TClass customControl = TCustomControl::StaticClass();
    r.Class(customControl, "TCustomControl");
    r.Get(customControl, "Create", &CreateOwned<TCustomControl>, 1);

    // The members the framework keeps protected.
    r.Property(control, "Caption", &ControlGetText, &ControlSetText);
    // Text and Caption share their functions and are one value for a script. WindowText, further
    // down, goes through the control's text buffer calls instead.
    r.Property(control, "Text", &ControlGetText, &ControlSetText);
    r.Property(control, "Color", &ControlGetColor, &ControlSetColor);
    r.Property(control, "DesktopFont", &ControlGetDesktopFont, &ControlSetDesktopFont);
    r.Property(control, "IsControl", &ControlGetIsControl, &ControlSetIsControl);
    r.Property(control, "MouseCapture", &ControlGetMouseCapture, &ControlSetMouseCapture);
    r.Property(control, "ParentColor", &ControlGetParentColor, &ControlSetParentColor);
    r.Property(control, "ParentFont", &ControlGetParentFont, &ControlSetParentFont);
    r.Property(control, "ParentShowHint", &ControlGetParentShowHint, &ControlSetParentShowHint);
    r.Property(control, "DragCursor", &ControlGetDragCursor, &ControlSetDragCursor);
    r.Property(control, "DragMode", &ControlGetDragMode, &ControlSetDragMode);
    r.Property(control, "Font", &ControlGetFont, &ControlSetFont);
    r.Property(control, "PopupMenu", &ControlGetPopupMenu, &ControlSetPopupMenu);
    r.Property(control, "WindowText", &ControlGetWindowText, &ControlSetWindowText);
    r.Property(winControl, "Ctl3D", &WinControlGetCtl3D, &WinControlSetCtl3D);
    r.Property(winControl, "ParentCtl3D", &WinControlGetParentCtl3D, &WinControlSetParentCtl3D);
    r.Property(winControl, "DefWndProc", &WinControlGetDefWndProc, &WinControlSetDefWndProc);
    r.Property(winControl, "ImeMode", &WinControlGetImeMode, &WinControlSetImeMode);
    r.Property(winControl, "ImeName", &WinControlGetImeName, &WinControlSetImeName);
    r.Property(winControl, "WindowHandle", &WinControlGetWindowHandle, &WinControlSetWindowHandle);

    // The framework's base controls publish none of their members; objects of exactly
    // these classes read and write them through the members registered here.
    for (TClass base : {TControl::StaticClass(), winControl, TGraphicControl::StaticClass(), customControl})
        Adapter.AddUnpublishedClass(base);

    // Goes straight to the adapter because this class is filed under a unit name of its own, while
    // the registrar would file it under Controls.
    Adapter.AddClass("IH_Controls", THackCustomControl::StaticClass(), "THackCustomControl");
    // The three members hang on TCustomControl and not on THackCustomControl, matching the
    // functions, which take Self as a TCustomControl. Real controls are never instances of the
    // cast class.
    r.Get(customControl, "Paint", &CustomControlPaint);
    r.Get(customControl, "PaintWindow", &CustomControlPaintWindow, 1);
    r.Get(customControl, "Canvas", &CustomControlCanvas);

    // The image lists get the same registrar, so their names become part of this unit too.
    RegisterControlsImageLists(r);

    // These are plain routines without an object; their functions read the arguments and do not
    // ask for Self.
    r.Function("IsDragObject", &IsDragObject, 1);
    r.Function("FindControl", &FindControlOf, 1);
    r.Function("FindVCLWindow", &FindVCLWindowAt, 1);
    r.Function("FindDragTarget", &FindDragTargetAt, 2);
    r.Function("GetCaptureControl", &CaptureControl);
    r.Function("SetCaptureControl", &SetCaptureControlTo, 1);
    r.Function("CancelDrag", &CancelDragging);
    r.Function("CursorToString", &CursorText, 1);
    r.Function("StringToCursor", &CursorOfText, 1);
    // Here the var parameter is the second one, so the index is 1. CursorIdent and IdentCursor
    // store their output in a.Values[1], and the two numbers have to agree.
    r.Function("CursorToIdent", &CursorIdent, 2, {1});
    r.Function("IdentToCursor", &IdentCursor, 2, {1});
    r.Function("GetShortHint", &ShortHint, 1);
    r.Function("GetLongHint", &LongHint, 1);
    r.Function("InitWndProc", &InitWndProc, 4);
    r.Function("SendAppMessage", &SendAppMessage, 3);
    r.Function("MoveWindowOrg", &MoveOrigin, 3);

    // Comes before the handlers are added, since they refer to the published methods by text
    // alone.
    PublishBridge();
    const TClass bridge = TPasInterpreterControlsEvent::StaticClass();
    // One word gives both names: 'KeyPress' becomes the event type TKeyPressEvent and the bridge
    // method KeyPressEvent. A new event needs a method on the bridge, a line in PublishBridge and
    // its word here, spelled alike in all three.
    for (const char* type : {"Mouse", "MouseMove", "Key", "KeyPress", "DragOver", "DragDrop", "StartDrag", "EndDrag"})
        Adapter.AddEventHandler("Controls", "T" + String(type) + "Event", bridge, String(type) + "Event");
}
