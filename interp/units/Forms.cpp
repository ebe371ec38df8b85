/*
 * Opens forms, scroll bars, data modules, the screen and the application to scripts, and carries
 * four form and application events back to script routines. A script's call goes from a registered
 * name to a handler, which finds the native object, converts the arguments and stores the answer
 * in v. An event runs the other way: the native object calls a bridge method, which packs the
 * parameters as Variants, runs the script routine and reads back what it left in them.
 * RegisterFormsAdapter sets up both directions and publishes the bridge before it names the
 * bridge's methods as event handlers.
 */
#include "interp/units/Forms.h"

#include "interp/Events.h"
#include "interp/ScriptExceptions.h"
#include "interp/units/UnitSupport.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Forms.h"

using namespace pasunit;

// The bridge between the events of forms and of the application and script routines.
class TPasInterpreterFormsEvent : public TPasInterpreterEvent {
    // The bridge methods pass their parameters in the order of the event, and that order gives the
    // index for reading back: Sender is 0 and the second parameter is 1. A method with more
    // parameters would have to keep its list and its indexes in step.
    TALO_CLASS(TPasInterpreterFormsEvent, TPasInterpreterEvent)
public:
    // Action travels as a Byte and takes one of the close actions the routine leaves.
    void CloseEvent(TObject* Sender, TCloseAction& Action);
    // CanClose goes in with the value the form gave it, so a routine that does not touch it leaves
    // the form's own answer standing.
    void CloseQueryEvent(TObject* Sender, bool& CanClose);
    // E travels as the script's object of the exception (what ExceptObject answers
    // while the routine runs).
    void ExceptionEvent(TObject* Sender, Exception* E);
    // Done follows the same path as CanClose: it is sent in, possibly changed by the routine, and
    // read back as a Boolean.
    void IdleEvent(TObject* Sender, bool& Done);
    // The hint-showing event has no bridge: its hint record has no script form. A routine
    // assigned to it is refused there and then (error 57), rather than taken and failing
    // with an error box each time the application shows a hint.
};

void TPasInterpreterFormsEvent::CloseEvent(TObject* Sender, TCloseAction& Action)
{
    // The call needs somewhere to put a result, but the event is a procedure, so it is dropped.
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Sender), Variant(Byte(Action))}, result);
    // Read only after the call, when Args holds what the routine left. An Action the routine did
    // not assign comes back as the same byte it went in with, so the form's choice is kept.
    Action = EnumOf<TCloseAction>(Args().Values[1]);
}

void TPasInterpreterFormsEvent::CloseQueryEvent(TObject* Sender, bool& CanClose)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Sender), Variant(CanClose)}, result);
    // AsBoolean converts whatever the routine stored, so a number it assigned is taken as a truth
    // value too.
    CanClose = Args().Values[1].AsBoolean();
}

// Three cases are told apart: an exception being handled at this moment is used as it is; failing
// that, one is made from E; with neither, the routine still runs and receives nil.
void TPasInterpreterFormsEvent::ExceptionEvent(TObject* Sender, Exception* E)
{
    // The application calls the handler while it handles the exception; called
    // otherwise, the routine sees a copy of the exception.
    std::exception_ptr exception = std::current_exception();
    // The exception in flight has priority even when E is given as well.
    if (!exception && E)
        exception = std::make_exception_ptr(*E);
    Variant result;
    if (!exception) {
        CallFunction(nullptr, {ObjectToVariant(Sender), ObjectToVariant(nullptr)}, result);
        // Leaves before TPasHandledException is built, as there is nothing for it to hold.
        return;
    }
    // Lives until the end of this method and so through the whole call below. The object passed to
    // the routine as E comes from it and must not be kept by the script for later.
    TPasHandledException handled(exception);
    CallFunction(nullptr, {ObjectToVariant(Sender), ObjectToVariant(handled.Object())}, result);
}

void TPasInterpreterFormsEvent::IdleEvent(TObject* Sender, bool& Done)
{
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Sender), Variant(Done)}, result);
    // The application gets the routine's value of Done, or its own back if the routine left it
    // alone.
    Done = Args().Values[1].AsBoolean();
}

namespace {

// The windows DisableTaskWindows turned off, handed to the script as an object (not as
// an address) so that EnableTaskWindows only ever takes back a list it gave.
class TTaskWindowList : public TObject {
    // Made by DisableTasks and freed by EnableTasks. In between the script merely holds it, since
    // no member of the class is registered.
    TALO_CLASS(TTaskWindowList, TObject)
public:
    // Exactly what the native DisableTaskWindows returned. EnableTaskWindows needs the same
    // windows, so that one which was already disabled before is not turned on.
    std::vector<HWND> Windows;
};

// The protected member of controls forms serve.
struct ControlAccess : TControl {
    // C++ lets a derived class name a protected member through itself, and the resulting member
    // pointer has the base class's type. It can therefore be applied to any TControl, and no
    // ControlAccess object is ever made.
    static void CallSendCancelMode(TControl& c, TControl* Sender) { (c.*&ControlAccess::SendCancelMode)(Sender); }
};

// ---- TControlScrollBar ----

TControlScrollBar& ScrollBar(const TPasInterpreterArgs& a) { return Self<TControlScrollBar>(a); }

// Comes out as the number of sbHorizontal or sbVertical, the two constants registered with the
// unit.
void ScrollBarKind(Variant& v, TPasInterpreterArgs& a) { v = Byte(ScrollBar(a).GetKind()); }
void ScrollBarScrollPos(Variant& v, TPasInterpreterArgs& a) { v = ScrollBar(a).GetScrollPos(); }
void ScrollBarGetMargin(Variant& v, TPasInterpreterArgs& a) { v = Word(ScrollBar(a).GetMargin()); }
// Margin and increment are 16-bit and unsigned. The cast keeps the low 16 bits, so 70000 becomes
// 70000 - 65536 = 4464.
void ScrollBarSetMargin(const Variant& v, TPasInterpreterArgs& a) { ScrollBar(a).SetMargin(Word(v.AsInteger())); }
void ScrollBarGetIncrement(Variant& v, TPasInterpreterArgs& a) { v = Word(ScrollBar(a).GetIncrement()); }
void ScrollBarSetIncrement(const Variant& v, TPasInterpreterArgs& a)
{
    ScrollBar(a).SetIncrement(Word(v.AsInteger()));
}
void ScrollBarGetRange(Variant& v, TPasInterpreterArgs& a) { v = ScrollBar(a).GetRange(); }
void ScrollBarSetRange(const Variant& v, TPasInterpreterArgs& a) { ScrollBar(a).SetRange(v.AsInteger()); }
void ScrollBarGetPosition(Variant& v, TPasInterpreterArgs& a) { v = ScrollBar(a).GetPosition(); }
void ScrollBarSetPosition(const Variant& v, TPasInterpreterArgs& a) { ScrollBar(a).SetPosition(v.AsInteger()); }
void ScrollBarGetTracking(Variant& v, TPasInterpreterArgs& a) { v = ScrollBar(a).GetTracking(); }
void ScrollBarSetTracking(const Variant& v, TPasInterpreterArgs& a) { ScrollBar(a).SetTracking(v.AsBoolean()); }
void ScrollBarGetVisible(Variant& v, TPasInterpreterArgs& a) { v = ScrollBar(a).GetVisible(); }
void ScrollBarSetVisible(const Variant& v, TPasInterpreterArgs& a) { ScrollBar(a).SetVisible(v.AsBoolean()); }

// ---- TScrollingWinControl and TScrollBox ----

TScrollingWinControl& Scrolling(const TPasInterpreterArgs& a) { return Self<TScrollingWinControl>(a); }

void DisableAutoRange(Variant&, TPasInterpreterArgs& a) { Scrolling(a).DisableAutoRange(); }
void EnableAutoRange(Variant&, TPasInterpreterArgs& a) { Scrolling(a).EnableAutoRange(); }
// The control may be null here; the pointer is handed on as the script gave it.
void ScrollInView(Variant&, TPasInterpreterArgs& a) { Scrolling(a).ScrollInView(ObjectArgAs<TControl>(a, 0)); }
void GetHorzScrollBar(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Scrolling(a).GetHorzScrollBar()); }
void SetHorzScrollBar(const Variant& v, TPasInterpreterArgs& a)
{
    // The script's scroll bar object goes to the control's own setter; nothing is copied or freed
    // on this side.
    Scrolling(a).SetHorzScrollBar(ObjectAs<TControlScrollBar>(v));
}
void GetVertScrollBar(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Scrolling(a).GetVertScrollBar()); }
void SetVertScrollBar(const Variant& v, TPasInterpreterArgs& a)
{
    Scrolling(a).SetVertScrollBar(ObjectAs<TControlScrollBar>(v));
}
void GetBoxBorderStyle(Variant& v, TPasInterpreterArgs& a) { v = Byte(Self<TScrollBox>(a).GetBorderStyle()); }
// A scroll box has a border or none.
void SetBoxBorderStyle(const Variant& v, TPasInterpreterArgs& a)
{
    const Byte style = Byte(v.AsInteger());
    // The bs constants of this unit also name styles for forms, such as bsDialog. A scroll box
    // takes only the first two, and a style above bsSingle raises an error before the box is
    // touched.
    if (style > bsSingle)
        throw ERangeError("A scroll box's BorderStyle is bsNone (0) or bsSingle (1), not %d", {Integer(style)});
    // The test above has left only 0 and 1, so the cast gives bsNone or bsSingle.
    Self<TScrollBox>(a).SetBorderStyle(TBorderStyle(style));
}

// ---- TCustomForm and TForm ----

TCustomForm& Form(const TPasInterpreterArgs& a) { return Self<TCustomForm>(a); }

void FormClose(Variant&, TPasInterpreterArgs& a) { Form(a).Close(); }
void FormHide(Variant&, TPasInterpreterArgs& a) { Form(a).Hide(); }
void FormPrint(Variant&, TPasInterpreterArgs& a) { Form(a).Print(); }
void FormRelease(Variant&, TPasInterpreterArgs& a) { Form(a).Release(); }
void FormShow(Variant&, TPasInterpreterArgs& a) { Form(a).Show(); }
void FormCloseQuery(Variant& v, TPasInterpreterArgs& a) { v = Form(a).CloseQuery(); }
void FormDefocusControl(Variant&, TPasInterpreterArgs& a)
{
    // Fetched before the flag, which fixes the order in which the two arguments are converted.
    TWinControl* control = ObjectArgAs<TWinControl>(a, 0);
    Form(a).DefocusControl(control, BoolArg(a, 1));
}
void FormFocusControl(Variant&, TPasInterpreterArgs& a) { Form(a).FocusControl(ObjectArgAs<TWinControl>(a, 0)); }
// The image is a new bitmap, the script's to free.
void FormGetFormImage(Variant& v, TPasInterpreterArgs& a)
{
    TBitmap* image = Form(a).GetFormImage();
    // The bitmap comes from a native call and not from a script constructor, so it is marked by
    // hand before the script receives it.
    MarkMadeByScript(image);
    v = ObjectToVariant(image);
}
void FormSendCancelMode(Variant&, TPasInterpreterArgs& a)
{
    // The method is protected in the control class, so the call goes through ControlAccess; the
    // form is passed as the plain control it derives from.
    ControlAccess::CallSendCancelMode(Form(a), ObjectArgAs<TControl>(a, 0));
}
void FormSetFocus(Variant&, TPasInterpreterArgs& a) { Form(a).SetFocus(); }
void FormSetFocusedControl(Variant& v, TPasInterpreterArgs& a)
{
    v = Form(a).SetFocusedControl(ObjectArgAs<TWinControl>(a, 0));
}
// Returns only when the form has been closed again. Until then the script waits on this statement
// while its event routines can still run. The value is the modal result.
void FormShowModal(Variant& v, TPasInterpreterArgs& a) { v = Form(a).ShowModal(); }
void FormActive(Variant& v, TPasInterpreterArgs& a) { v = Form(a).GetActive(); }
void FormGetActiveControl(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Form(a).GetActiveControl()); }
void FormSetActiveControl(const Variant& v, TPasInterpreterArgs& a)
{
    Form(a).SetActiveControl(ObjectAs<TWinControl>(v));
}
// No OLE controls or drop targets live on this platform's forms.
void FormGetActiveOleControl(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(Form(a).GetActiveOleControl());
}
void FormSetActiveOleControl(const Variant& v, TPasInterpreterArgs& a)
{
    Form(a).SetActiveOleControl(ObjectAs<TWinControl>(v));
}
void FormGetDropTarget(Variant& v, TPasInterpreterArgs& a) { v = Form(a).GetDropTarget(); }
void FormSetDropTarget(const Variant& v, TPasInterpreterArgs& a) { Form(a).SetDropTarget(v.AsBoolean()); }
void FormGetHelpFile(Variant& v, TPasInterpreterArgs& a) { v = Form(a).GetHelpFile(); }
void FormSetHelpFile(const Variant& v, TPasInterpreterArgs& a) { Form(a).SetHelpFile(v.AsString()); }
void FormCanvas(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Form(a).GetCanvas()); }
void FormGetKeyPreview(Variant& v, TPasInterpreterArgs& a) { v = Form(a).GetKeyPreview(); }
void FormSetKeyPreview(const Variant& v, TPasInterpreterArgs& a) { Form(a).SetKeyPreview(v.AsBoolean()); }
void FormGetMenu(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Form(a).GetMenu()); }
void FormSetMenu(const Variant& v, TPasInterpreterArgs& a) { Form(a).SetMenu(ObjectAs<TMainMenu>(v)); }
void FormGetModalResult(Variant& v, TPasInterpreterArgs& a) { v = Form(a).GetModalResult(); }
void FormSetModalResult(const Variant& v, TPasInterpreterArgs& a) { Form(a).SetModalResult(v.AsInteger()); }
void FormGetWindowState(Variant& v, TPasInterpreterArgs& a) { v = Byte(Form(a).GetWindowState()); }
void FormSetWindowState(const Variant& v, TPasInterpreterArgs& a)
{
    Form(a).SetWindowState(EnumOf<TWindowState>(v));
}
// The arranging of a multi-document form's children: multi-document forms are not built,
// so every form is one without children, for which these do nothing.
void FormArrange(Variant&, TPasInterpreterArgs& a) { Form(a); }

// A data module is complete when it is made (OnCreate cannot be set before).
void DataModuleCreate(Variant& v, TPasInterpreterArgs& a)
{
    // Built here and not through CreateOwned, because a further step has to follow the
    // constructor.
    auto* module = new TDataModule(OwnerArg(a, 0));
    // Runs before the script gets the module, so the object it receives is already complete.
    module->AfterConstruction();
    v = ObjectToVariant(module);
}

// ---- TScreen ----

TScreen& ScreenOf(const TPasInterpreterArgs& a) { return Self<TScreen>(a); }

// The objects the screen reports go through ObjectToVariant, which takes null as well, as
// ExceptionEvent does for a missing exception. A script should be ready for nil when nothing is
// active.
void ScreenActiveControl(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(ScreenOf(a).GetActiveControl()); }
void ScreenActiveCustomForm(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(ScreenOf(a).GetActiveCustomForm());
}
void ScreenActiveForm(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(ScreenOf(a).GetActiveForm()); }
void ScreenCustomFormCount(Variant& v, TPasInterpreterArgs& a) { v = ScreenOf(a).GetCustomFormCount(); }
void ScreenDataModuleCount(Variant& v, TPasInterpreterArgs& a) { v = ScreenOf(a).GetDataModuleCount(); }
void ScreenFormCount(Variant& v, TPasInterpreterArgs& a) { v = ScreenOf(a).GetFormCount(); }
void ScreenCustomForms(Variant& v, TPasInterpreterArgs& a)
{
    // The index is passed as the script gave it; valid ones run from 0 to CustomFormCount - 1.
    v = ObjectToVariant(ScreenOf(a).GetCustomForms(IntArg(a, 0)));
}
void ScreenDataModules(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(ScreenOf(a).GetDataModules(IntArg(a, 0)));
}
void ScreenForms(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(ScreenOf(a).GetForms(IntArg(a, 0))); }
// Cursor numbers are signed, and the built-in ones are zero or negative, so the value goes out
// through a signed type.
void ScreenGetCursor(Variant& v, TPasInterpreterArgs& a) { v = SmallInt(ScreenOf(a).GetCursor()); }
void ScreenSetCursor(const Variant& v, TPasInterpreterArgs& a) { ScreenOf(a).SetCursor(TCursor(v.AsInteger())); }
void ScreenGetCursors(Variant& v, TPasInterpreterArgs& a)
{
    v = HandleToScript(ScreenOf(a).GetCursors(IntArg(a, 0)));
}
void ScreenSetCursors(const Variant& v, TPasInterpreterArgs& a)
{
    // In a setter with an index, the index is argument 0 while the assigned value arrives apart
    // from the arguments, in v.
    ScreenOf(a).SetCursors(IntArg(a, 0), HandleOfValue<HCURSOR>(v));
}
void ScreenGetIconFont(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(ScreenOf(a).GetIconFont()); }
void ScreenSetIconFont(const Variant& v, TPasInterpreterArgs& a)
{
    TScreen& screen = ScreenOf(a);
    // Copies into the font the screen already has. The script's font is not taken over, so the
    // script still has to free it.
    screen.GetIconFont()->Assign(ObjectAs<TFont>(v));
}
void ScreenFonts(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(ScreenOf(a).GetFonts()); }
void ScreenImes(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(ScreenOf(a).GetImes()); }
void ScreenDefaultIme(Variant& v, TPasInterpreterArgs& a) { v = ScreenOf(a).GetDefaultIme(); }
void ScreenDefaultKbLayout(Variant& v, TPasInterpreterArgs& a) { v = ScreenOf(a).GetDefaultKbLayout(); }
void ScreenHeight(Variant& v, TPasInterpreterArgs& a) { v = ScreenOf(a).GetHeight(); }
void ScreenPixelsPerInch(Variant& v, TPasInterpreterArgs& a) { v = ScreenOf(a).GetPixelsPerInch(); }
void ScreenWidth(Variant& v, TPasInterpreterArgs& a) { v = ScreenOf(a).GetWidth(); }

// ---- TApplication ----

TApplication& App(const TPasInterpreterArgs& a) { return Self<TApplication>(a); }

void AppBringToFront(Variant&, TPasInterpreterArgs& a) { App(a).BringToFront(); }
void AppCancelHint(Variant&, TPasInterpreterArgs& a) { App(a).CancelHint(); }
void AppHandleMessage(Variant&, TPasInterpreterArgs& a) { App(a).HandleMessage(); }
void AppHideHint(Variant&, TPasInterpreterArgs& a) { App(a).HideHint(); }
void AppInitialize(Variant&, TPasInterpreterArgs& a) { App(a).Initialize(); }
void AppMinimize(Variant&, TPasInterpreterArgs& a) { App(a).Minimize(); }
void AppNormalizeAllTopMosts(Variant&, TPasInterpreterArgs& a) { App(a).NormalizeAllTopMosts(); }
void AppNormalizeTopMosts(Variant&, TPasInterpreterArgs& a) { App(a).NormalizeTopMosts(); }
void AppRestoreTopMosts(Variant&, TPasInterpreterArgs& a) { App(a).RestoreTopMosts(); }
// Messages handled here can fire events that are bound to script routines, so other parts of the
// script may run before this call returns. Values read before it may have changed after it.
void AppProcessMessages(Variant&, TPasInterpreterArgs& a) { App(a).ProcessMessages(); }
void AppRestore(Variant&, TPasInterpreterArgs& a) { App(a).Restore(); }
// Holds the script in the application's message loop until the application ends.
void AppRun(Variant&, TPasInterpreterArgs& a) { App(a).Run(); }
void AppTerminate(Variant&, TPasInterpreterArgs& a) { App(a).Terminate(); }
void AppControlDestroyed(Variant&, TPasInterpreterArgs& a) { App(a).ControlDestroyed(ObjectArgAs<TControl>(a, 0)); }
// The new form (or data module) comes back through the by-reference argument, and only
// once it is made.
void AppCreateForm(Variant&, TPasInterpreterArgs& a)
{
    TApplication& app = App(a);
    // Typed as a component because the class in argument 0 may be a form or a data module. The
    // native call fills this local and not the script's variable.
    TComponent* made = nullptr;
    app.CreateForm(VariantToClass(Arg(a, 0)), made);
    // Reached only if CreateForm did not raise, so after a failure the script's variable still has
    // its old value.
    a.Values[1] = ObjectToVariant(made);
}
// The exception a script handler is handling goes to the application's handling of
// exceptions (its OnException, else the error box); outside a handler there is none.
void AppHandleException(Variant&, TPasInterpreterArgs& a)
{
    TApplication& app = App(a);
    // Converted before the test below, so the argument is read even when there is no exception to
    // handle.
    TObject* sender = ObjectArg(a, 0);
    const TPasHandledException* handled = TPasHandledException::Current();
    if (!handled)
        return;
    try {
        // Throwing the held exception again makes it the current one inside the catch block.
        // HandleException has to be called from there: that way ExceptionEvent finds the exception
        // through std::current_exception and the routine sees it rather than a copy.
        std::rethrow_exception(handled->Held());
    } catch (...) {
        app.HandleException(sender);
    }
}
void AppHelpCommand(Variant& v, TPasInterpreterArgs& a) { v = App(a).HelpCommand(IntArg(a, 0), IntArg(a, 1)); }
void AppHelpContext(Variant& v, TPasInterpreterArgs& a) { v = App(a).HelpContext(IntArg(a, 0)); }
void AppHelpJump(Variant& v, TPasInterpreterArgs& a) { v = App(a).HelpJump(TextArg(a, 0)); }
void AppMessageBox(Variant& v, TPasInterpreterArgs& a)
{
    // The two locals own the characters that c_str points to, and they last as long as the box is
    // open. They also fix the order of conversion, text before caption.
    const String text = TextArg(a, 0);
    const String caption = TextArg(a, 1);
    v = App(a).MessageBox(text.c_str(), caption.c_str(), UINT(IntArg(a, 2)));
}
// E is the script's object of an exception (Exception.Create, ExceptObject).
void AppShowException(Variant&, TPasInterpreterArgs& a)
{
    TApplication& app = App(a);
    // The cast gives null for nil and for an object of another class alike, and both end in
    // EInvalidCast.
    const auto* held = dynamic_cast<const TPasInterpreterException*>(ObjectArg(a, 0));
    if (!held)
        throw EInvalidCast();
    try {
        // Throwing is how the native exception is reached from the script's object, since only the
        // pointer to it is held. Caught by reference, it keeps its real class for ShowException.
        // An exception that does not derive from Exception is not caught here and goes on to the
        // caller.
        std::rethrow_exception(held->ToRaise());
    } catch (Exception& e) {
        app.ShowException(&e);
    }
}
void AppActive(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetActive(); }
void AppTerminated(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetTerminated(); }
void AppCurrentHelpFile(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetCurrentHelpFile(); }
void AppExeName(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetExeName(); }
// Dialogs here take their keys through their own forms; no modeless dialog is handed
// to the application.
void AppGetDialogHandle(Variant& v, TPasInterpreterArgs& a) { v = WindowToScript(App(a).GetDialogHandle()); }
void AppSetDialogHandle(const Variant& v, TPasInterpreterArgs& a)
{
    // The script's number is turned back into a window first, the reverse of WindowToScript in the
    // getter.
    App(a).SetDialogHandle(ScriptToWindow(v.AsInteger()));
}
void AppGetHandle(Variant& v, TPasInterpreterArgs& a) { v = WindowToScript(App(a).GetHandle()); }
// The application owns its window: a script cannot give it another one.
void AppSetHandle(const Variant&, TPasInterpreterArgs&) { NotImplemented("TApplication.Handle"); }
void AppGetHelpFile(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetHelpFile(); }
void AppSetHelpFile(const Variant& v, TPasInterpreterArgs& a) { App(a).SetHelpFile(v.AsString()); }
void AppGetHint(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetHint(); }
void AppSetHint(const Variant& v, TPasInterpreterArgs& a) { App(a).SetHint(v.AsString()); }
void AppGetTitle(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetTitle(); }
void AppSetTitle(const Variant& v, TPasInterpreterArgs& a) { App(a).SetTitle(v.AsString()); }
void AppGetHintColor(Variant& v, TPasInterpreterArgs& a) { v = Integer(App(a).GetHintColor()); }
void AppSetHintColor(const Variant& v, TPasInterpreterArgs& a) { App(a).SetHintColor(TColor(v.AsInteger())); }
void AppGetHintPause(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetHintPause(); }
void AppSetHintPause(const Variant& v, TPasInterpreterArgs& a) { App(a).SetHintPause(v.AsInteger()); }
void AppGetHintShortPause(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetHintShortPause(); }
void AppSetHintShortPause(const Variant& v, TPasInterpreterArgs& a) { App(a).SetHintShortPause(v.AsInteger()); }
void AppGetHintHidePause(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetHintHidePause(); }
void AppSetHintHidePause(const Variant& v, TPasInterpreterArgs& a) { App(a).SetHintHidePause(v.AsInteger()); }
void AppGetIcon(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(App(a).GetIcon()); }
void AppSetIcon(const Variant& v, TPasInterpreterArgs& a) { App(a).SetIcon(ObjectAs<TIcon>(v)); }
void AppMainForm(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(App(a).GetMainForm()); }
void AppGetShowHint(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetShowHint(); }
void AppSetShowHint(const Variant& v, TPasInterpreterArgs& a) { App(a).SetShowHint(v.AsBoolean()); }
void AppGetShowMainForm(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetShowMainForm(); }
void AppSetShowMainForm(const Variant& v, TPasInterpreterArgs& a) { App(a).SetShowMainForm(v.AsBoolean()); }
void AppGetUpdateFormatSettings(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetUpdateFormatSettings(); }
void AppSetUpdateFormatSettings(const Variant& v, TPasInterpreterArgs& a)
{
    App(a).SetUpdateFormatSettings(v.AsBoolean());
}
void AppGetUpdateMetricSettings(Variant& v, TPasInterpreterArgs& a) { v = App(a).GetUpdateMetricSettings(); }
void AppSetUpdateMetricSettings(const Variant& v, TPasInterpreterArgs& a)
{
    App(a).SetUpdateMetricSettings(v.AsBoolean());
}

// ---- routines ----

void ApplicationObject(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(Application); }
// The global is read at each call and not stored, so the script sees the screen object of that
// moment.
void ScreenObject(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(Screen); }
void ParentForm(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(GetParentForm(ObjectArgAs<TControl>(a, 0))); }
void ValidParent(Variant& v, TPasInterpreterArgs& a)
{
    // Differs from GetParentForm in needing a control. GetParentForm answers nil for a control on
    // no form, while ValidParentForm is the one that raises an error.
    v = ObjectToVariant(ValidParentForm(&Required<TControl>(a, 0)));
}
void DisableTasks(Variant& v, TPasInterpreterArgs& a)
{
    // Held by the smart pointer until the last line, so the list is freed if converting the window
    // or turning the others off raises an error.
    auto list = std::make_unique<TTaskWindowList>();
    list->Windows = DisableTaskWindows(WindowArg(a, 0));
    // From here on the script holds the list, and it goes away only when it is handed to
    // EnableTaskWindows.
    v = ObjectToVariant(list.release());
}
// Takes back a list DisableTaskWindows gave, re-enables its windows and frees it.
void EnableTasks(Variant&, TPasInterpreterArgs& a)
{
    // Ownership is taken back at once, so the list is freed at the end even if enabling raises an
    // error. A list therefore serves one call, and the script must not use its variable again
    // afterwards.
    std::unique_ptr<TTaskWindowList> list(ObjectArgAs<TTaskWindowList>(a, 0));
    // For nil there is nothing to enable, and the call does nothing.
    if (list)
        EnableTaskWindows(list->Windows);
}
void IsAccelerator(Variant& v, TPasInterpreterArgs& a) { v = IsAccel(Word(IntArg(a, 0)), TextArg(a, 1)); }
void KeysShift(Variant& v, TPasInterpreterArgs& a) { v = SetValue(KeysToShiftState(Word(IntArg(a, 0)))); }
// Unlike the two above, this takes the whole integer. In the data of a Windows key message the
// state bits lie in the upper half, which a cast to Word would cut off.
void KeyDataShift(Variant& v, TPasInterpreterArgs& a) { v = SetValue(KeyDataToShiftState(IntArg(a, 0))); }
// The application object is tested first, so the answer is false while there is none.
void ForegroundTask(Variant& v, TPasInterpreterArgs&) { v = Application && Application->GetActive(); }

void PublishBridge()
{
    // The published table belongs to the class and not to an adapter, so it is filled once for the
    // whole program, however many adapters register this unit.
    static bool published = false;
    if (published)
        return;
    published = true;
    // The strings are the names by which the event handlers are bound, and they must match what
    // the loop in RegisterFormsAdapter builds.
    plat::Published<TPasInterpreterFormsEvent>()
        .Method("CloseEvent", &TPasInterpreterFormsEvent::CloseEvent)
        .Method("CloseQueryEvent", &TPasInterpreterFormsEvent::CloseQueryEvent)
        .Method("ExceptionEvent", &TPasInterpreterFormsEvent::ExceptionEvent)
        .Method("IdleEvent", &TPasInterpreterFormsEvent::IdleEvent);
}

} // namespace

// Goes class by class and puts the constants beside the classes that use them. A handler that
// reads argument n must be registered with at least n + 1 arguments: AppMessageBox reads 0 to 2
// and has 3.
void RegisterFormsAdapter(TPasInterpreterAdapter& Adapter)
{
    TUnitRegistrar r(Adapter, "Forms");
    r.Constants({{"sbHorizontal", sbHorizontal}, {"sbVertical", sbVertical}});
    const TClass scrollBar = TControlScrollBar::StaticClass();
    r.Class(scrollBar, "TControlScrollBar");
    r.Get(scrollBar, "Assign", &PersistentAssign, 1);
    r.Get(scrollBar, "Kind", &ScrollBarKind);
    r.Get(scrollBar, "ScrollPos", &ScrollBarScrollPos);
    r.Property(scrollBar, "Margin", &ScrollBarGetMargin, &ScrollBarSetMargin);
    r.Property(scrollBar, "Increment", &ScrollBarGetIncrement, &ScrollBarSetIncrement);
    r.Property(scrollBar, "Range", &ScrollBarGetRange, &ScrollBarSetRange);
    r.Property(scrollBar, "Position", &ScrollBarGetPosition, &ScrollBarSetPosition);
    r.Property(scrollBar, "Tracking", &ScrollBarGetTracking, &ScrollBarSetTracking);
    r.Property(scrollBar, "Visible", &ScrollBarGetVisible, &ScrollBarSetVisible);

    const TClass scrolling = TScrollingWinControl::StaticClass();
    r.Class(scrolling, "TScrollingWinControl");
    r.Get(scrolling, "Create", &CreateOwned<TScrollingWinControl>, 1);
    r.Get(scrolling, "DisableAutoRange", &DisableAutoRange);
    r.Get(scrolling, "EnableAutoRange", &EnableAutoRange);
    r.Get(scrolling, "ScrollInView", &ScrollInView, 1);
    r.Property(scrolling, "HorzScrollBar", &GetHorzScrollBar, &SetHorzScrollBar);
    r.Property(scrolling, "VertScrollBar", &GetVertScrollBar, &SetVertScrollBar);

    r.Constants({{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog},
                  {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}});
    const TClass scrollBox = TScrollBox::StaticClass();
    r.Class(scrollBox, "TScrollBox");
    r.Get(scrollBox, "Create", &CreateOwned<TScrollBox>, 1);
    r.Property(scrollBox, "BorderStyle", &GetBoxBorderStyle, &SetBoxBorderStyle);

    // Names with literal numbers count from 0 within their own group: sa from 0 to 3, tb from 0 to
    // 1, and poNone to poPrintToFit from 0 to 2. The same number thus recurs between groups:
    // saRestore, tbVertical and poProportional are all 1.
    r.Constants({{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized},
                  {"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild}, {"fsMDIForm", fsMDIForm},
                  {"fsStayOnTop", fsStayOnTop}, {"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize},
                  {"biMaximize", biMaximize}, {"biHelp", biHelp}, {"poDesigned", poDesigned},
                  {"poDefault", poDefault}, {"poDefaultPosOnly", poDefaultPosOnly},
                  {"poDefaultSizeOnly", poDefaultSizeOnly}, {"poScreenCenter", poScreenCenter}, {"poNone", 0},
                  {"poProportional", 1}, {"poPrintToFit", 2}, {"saIgnore", 0}, {"saRestore", 1},
                  {"saMinimize", 2}, {"saMaximize", 3}, {"tbHorizontal", 0}, {"tbVertical", 1},
                  {"caNone", caNone}, {"caHide", caHide}, {"caFree", caFree}, {"caMinimize", caMinimize},
                  {"fsCreating", fsCreating}, {"fsVisible", fsVisible}, {"fsShowing", fsShowing},
                  {"fsModal", fsModal}, {"fsCreatedMDIChild", fsCreatedMDIChild}, {"fsActivated", fsActivated}});

    const TClass customForm = TCustomForm::StaticClass();
    r.Class(customForm, "TCustomForm");
    r.Get(customForm, "Close", &FormClose);
    r.Get(customForm, "CloseQuery", &FormCloseQuery);
    r.Get(customForm, "DefocusControl", &FormDefocusControl, 2);
    r.Get(customForm, "FocusControl", &FormFocusControl, 1);
    r.Get(customForm, "GetFormImage", &FormGetFormImage);
    r.Get(customForm, "Hide", &FormHide);
    r.Get(customForm, "Print", &FormPrint);
    r.Get(customForm, "Release", &FormRelease);
    r.Get(customForm, "SendCancelMode", &FormSendCancelMode, 1);
    r.Get(customForm, "SetFocus", &FormSetFocus);
    r.Get(customForm, "SetFocusedControl", &FormSetFocusedControl, 1);
    r.Get(customForm, "Show", &FormShow);
    r.Get(customForm, "ShowModal", &FormShowModal);
    // Get without a setter makes a member read only; the members added with Property can be
    // assigned as well.
    r.Get(customForm, "Active", &FormActive);
    r.Property(customForm, "ActiveControl", &FormGetActiveControl, &FormSetActiveControl);
    r.Property(customForm, "ActiveOleControl", &FormGetActiveOleControl, &FormSetActiveOleControl);
    r.Get(customForm, "Canvas", &FormCanvas);
    r.Property(customForm, "DropTarget", &FormGetDropTarget, &FormSetDropTarget);
    r.Property(customForm, "HelpFile", &FormGetHelpFile, &FormSetHelpFile);
    r.Property(customForm, "KeyPreview", &FormGetKeyPreview, &FormSetKeyPreview);
    r.Property(customForm, "Menu", &FormGetMenu, &FormSetMenu);
    r.Property(customForm, "ModalResult", &FormGetModalResult, &FormSetModalResult);
    r.Property(customForm, "WindowState", &FormGetWindowState, &FormSetWindowState);

    const TClass form = TForm::StaticClass();
    r.Class(form, "TForm");
    // Forms here are built in code: Create and CreateNew make the same empty form.
    r.Get(form, "Create", &CreateOwned<TForm>, 1);
    r.Get(form, "CreateNew", &CreateOwned<TForm>, 1);
    // Five names share one handler, which looks up the form and returns.
    r.Get(form, "ArrangeIcons", &FormArrange);
    r.Get(form, "Cascade", &FormArrange);
    r.Get(form, "Next", &FormArrange);
    r.Get(form, "Previous", &FormArrange);
    r.Get(form, "Tile", &FormArrange);

    const TClass dataModule = TDataModule::StaticClass();
    r.Class(dataModule, "TDataModule");
    // Both constructors use the same handler, so a module made by CreateNew also gets its
    // AfterConstruction step.
    r.Get(dataModule, "Create", &DataModuleCreate, 1);
    r.Get(dataModule, "CreateNew", &DataModuleCreate, 1);

    const TClass screen = TScreen::StaticClass();
    r.Class(screen, "TScreen");
    r.Get(screen, "Create", &CreateOwned<TScreen>, 1);
    r.Get(screen, "ActiveControl", &ScreenActiveControl);
    r.Get(screen, "ActiveCustomForm", &ScreenActiveCustomForm);
    r.Get(screen, "ActiveForm", &ScreenActiveForm);
    r.Get(screen, "CustomFormCount", &ScreenCustomFormCount);
    r.Get(screen, "CustomForms", &ScreenCustomForms, 1);
    r.Get(screen, "DataModuleCount", &ScreenDataModuleCount);
    r.Get(screen, "DataModules", &ScreenDataModules, 1);
    r.Get(screen, "FormCount", &ScreenFormCount);
    // The null stands in the setter's place: forms can be read by index but not replaced.
    // CustomForms and DataModules are read by index too, through Get with one argument.
    r.Indexed(screen, "Forms", &ScreenForms, nullptr);
    r.Property(screen, "Cursor", &ScreenGetCursor, &ScreenSetCursor);
    r.Get(screen, "Cursors", &ScreenGetCursors, 1);
    // Added directly to the adapter and joined to the getter above by class and name. Its one
    // argument is the cursor's index.
    Adapter.AddSet(screen, "Cursors", &ScreenSetCursors, 1, {1});
    r.Property(screen, "IconFont", &ScreenGetIconFont, &ScreenSetIconFont);
    r.Get(screen, "Fonts", &ScreenFonts);
    r.Get(screen, "Imes", &ScreenImes);
    r.Get(screen, "DefaultIme", &ScreenDefaultIme);
    r.Get(screen, "DefaultKbLayout", &ScreenDefaultKbLayout);
    r.Get(screen, "Height", &ScreenHeight);
    r.Get(screen, "PixelsPerInch", &ScreenPixelsPerInch);
    r.Get(screen, "Width", &ScreenWidth);

    r.Constants({{"tmShow", 0}, {"tmHide", 1}});
    const TClass app = TApplication::StaticClass();
    r.Class(app, "TApplication");
    r.Get(app, "Create", &CreateOwned<TApplication>, 1);
    r.Get(app, "BringToFront", &AppBringToFront);
    r.Get(app, "CancelHint", &AppCancelHint);
    r.Get(app, "ControlDestroyed", &AppControlDestroyed, 1);
    // The 1 in braces marks the second argument as passed by reference; without it the form stored
    // in Values[1] would not reach the script's variable.
    r.Get(app, "CreateForm", &AppCreateForm, 2, {1});
    r.Get(app, "HandleException", &AppHandleException, 1);
    r.Get(app, "HandleMessage", &AppHandleMessage);
    r.Get(app, "HelpCommand", &AppHelpCommand, 2);
    r.Get(app, "HelpContext", &AppHelpContext, 1);
    r.Get(app, "HelpJump", &AppHelpJump, 1);
    r.Get(app, "HideHint", &AppHideHint);
    r.Get(app, "Initialize", &AppInitialize);
    r.Get(app, "MessageBox", &AppMessageBox, 3);
    r.Get(app, "Minimize", &AppMinimize);
    r.Get(app, "NormalizeAllTopMosts", &AppNormalizeAllTopMosts);
    r.Get(app, "NormalizeTopMosts", &AppNormalizeTopMosts);
    r.Get(app, "ProcessMessages", &AppProcessMessages);
    r.Get(app, "Restore", &AppRestore);
    r.Get(app, "RestoreTopMosts", &AppRestoreTopMosts);
    r.Get(app, "Run", &AppRun);
    r.Get(app, "ShowException", &AppShowException, 1);
    r.Get(app, "Terminate", &AppTerminate);
    r.Get(app, "Active", &AppActive);
    r.Get(app, "CurrentHelpFile", &AppCurrentHelpFile);
    r.Property(app, "DialogHandle", &AppGetDialogHandle, &AppSetDialogHandle);
    r.Get(app, "ExeName", &AppExeName);
    // A setter is registered although it only refuses, so an assignment ends in a message that
    // names the property.
    r.Property(app, "Handle", &AppGetHandle, &AppSetHandle);
    r.Property(app, "HelpFile", &AppGetHelpFile, &AppSetHelpFile);
    r.Property(app, "Hint", &AppGetHint, &AppSetHint);
    r.Property(app, "HintColor", &AppGetHintColor, &AppSetHintColor);
    r.Property(app, "HintHidePause", &AppGetHintHidePause, &AppSetHintHidePause);
    r.Property(app, "HintPause", &AppGetHintPause, &AppSetHintPause);
    r.Property(app, "HintShortPause", &AppGetHintShortPause, &AppSetHintShortPause);
    r.Property(app, "Icon", &AppGetIcon, &AppSetIcon);
    r.Get(app, "MainForm", &AppMainForm);
    r.Property(app, "ShowHint", &AppGetShowHint, &AppSetShowHint);
    r.Property(app, "ShowMainForm", &AppGetShowMainForm, &AppSetShowMainForm);
    r.Get(app, "Terminated", &AppTerminated);
    r.Property(app, "Title", &AppGetTitle, &AppSetTitle);
    r.Property(app, "UpdateFormatSettings", &AppGetUpdateFormatSettings, &AppSetUpdateFormatSettings);
    r.Property(app, "UpdateMetricSettings", &AppGetUpdateMetricSettings, &AppSetUpdateMetricSettings);

    r.Function("Application", &ApplicationObject);
    r.Function("Screen", &ScreenObject);
    r.Function("GetParentForm", &ParentForm, 1);
    r.Function("ValidParentForm", &ValidParent, 1);
    // The two go together: the object the first returns is the argument of the second, which also
    // frees it.
    r.Function("DisableTaskWindows", &DisableTasks, 1);
    r.Function("EnableTaskWindows", &EnableTasks, 1);
    r.Function("IsAccel", &IsAccelerator, 2);
    r.Function("KeysToShiftState", &KeysShift, 1);
    r.Function("KeyDataToShiftState", &KeyDataShift, 1);
    r.Function("ForegroundTask", &ForegroundTask);

    // Must come before the loop below, which refers to the bridge's methods by name.
    PublishBridge();
    const TClass bridge = TPasInterpreterFormsEvent::StaticClass();
    // Each word gives both names: from CloseQuery come the event type TCloseQueryEvent and the
    // bridge method CloseQueryEvent. A further event needs a method in the bridge, an entry in
    // PublishBridge and its word here, all spelled alike.
    for (const char* type : {"Close", "CloseQuery", "Exception", "Idle"})
        Adapter.AddEventHandler("Forms", Format("T%sEvent", {type}), bridge, Format("%sEvent", {type}));

    // Enters the scroll box in the platform's class registry, so that it can be found by its class
    // name. This is separate from its registration for scripts above.
    RegisterClass(TScrollBox::StaticClass());
}
