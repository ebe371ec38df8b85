/*
 * Ties report objects to real windows and controls: a dialog page owns a form, a dialog control
 * owns a platform control, and setters on the report side pass their values on. Events travel the
 * other way, from the platform handler to Fire or a parameter event, which runs the script
 * procedure whose name the object stores. ShowModal wires the page's handlers through InitForm
 * before it shows the form, and SyncBounds brings the window's final place back. Controls without
 * a windowed parent sit on one hidden form, made on first use and released by
 * FreeDialogParentForm.
 */
#include "report/rptDialog.h"

#include "platform/devices/Threads.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/rptOptions.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <mutex>
#include <vector>

namespace {

// The Tag a dialog page wears while it creates its window for a thread-safe report.
constexpr LongInt SkipLayoutTag = 318;

// The one hidden form shared by all controls that have no windowed parent; null until
// DialogParentForm is first called and again after FreeDialogParentForm.
TParentForm* gParentForm = nullptr;

// Report objects keep fractional bounds while windows take whole pixels, so lengths pass through
// here on their way to a form, control or bitmap.
Integer Rounded(Extended Value)
{
    return Integer(Round(Value));
}

// A key event's procedure gets (Sender, var Key, Shift), the key as a number.
void RunKeyEvent(TrptReport* Report, const String& Procedure, TObject* Sender, Word& Key, TShiftState Shift,
                 bool Force)
{
    if (!Report || Procedure.empty())
        return;
    // The parameters sit in an array that the procedure may change; only the key, at index 1, is
    // read back. The shift keys go in as a bit mask.
    Variant params = VarArrayOf({VarFromObject(Sender), Variant(Integer(Key)), Variant(Byte(Shift.Mask()))});
    Report->DoParamEvent(Procedure, params, Force);
    // The cast keeps the low 16 bits, so a script that stores 65536 hands back 0.
    Key = Word(params[1].AsInteger());
}

// A key press's procedure gets (Sender, var Key), the key as a one-character text; an
// empty text gives character 0 back.
void RunKeyPressEvent(TrptReport* Report, const String& Procedure, TObject* Sender, char& Key, bool Force)
{
    if (!Report || Procedure.empty())
        return;
    Variant params = VarArrayOf({VarFromObject(Sender), Variant(String(1, Key))});
    Report->DoParamEvent(Procedure, params, Force);
    const String text = params[1].AsString();
    // Only the first character counts: a procedure that leaves "ab" in the key yields 'a'.
    Key = text.empty() ? '\0' : text[0];
}

} // namespace

// ---- TrptDialogForm ------------------------------------------------------------------------

TrptDialogForm::TrptDialogForm(TComponent* AOwner)
    : TForm(nullptr), skipLayout_(AOwner && AOwner->GetTag() == SkipLayoutTag)
{
    // AOwner is looked at for its Tag only and is not passed to TForm, so it does not own this
    // window; the page deletes it. The Tag must therefore be set before the constructor runs, as
    // TrptDialogPage does.
    if (!skipLayout_)
        ReadLayout();
    // Holds until TrptDialogPage::InitForm puts the page's own close query in its place.
    OnCloseQuery = TCloseQueryEvent(this, &TrptDialogForm::RefuseClose);
}

// Gives the bare window its starting look. The page's constructor sets key preview again itself,
// so a window that skipped this step still has it.
void TrptDialogForm::ReadLayout()
{
    SetCaption(" ");
    SetClientWidth(115);
    SetClientHeight(59);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetKeyPreview(true);
}

void TrptDialogForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asks Windows to deliver the arrow and Tab keys to this window as ordinary key messages
        // instead of using them for dialog navigation. The base class does not see this message.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
        return;
    case WM_EXITSIZEMOVE:
        // Windows sends this once, when the user lets go after moving or sizing. The base handles
        // it first, then the page copies the bounds.
        TForm::Dispatch(Message);
        if (OnMovedOrSized)
            OnMovedOrSized(this);
        return;
    default:
        TForm::Dispatch(Message);
    }
}

void TrptDialogForm::RefuseClose(TObject*, bool& CanClose)
{
    CanClose = false;
}

// ---- TrptDialogPage ------------------------------------------------------------------------

TrptDialogPage::TrptDialogPage(TComponent* AOwner) : TrptPage(AOwner)
{
    // A thread-safe report builds its windows without their stored layout.
    TrptReport* report = GetReport();
    // The Tag is borrowed as a signal to the form's constructor and put back straight after, so a
    // Tag the page already had is kept.
    const LongInt tag = GetTag();
    if (report && report->GetEngineOptions()->GetThreadSafe())
        SetTag(SkipLayoutTag);
    // The window has to exist before the bounds are set, because the setters for left, top, width
    // and height use form_ without testing it.
    form_ = new TrptDialogForm(this);
    SetTag(tag);
    form_->SetKeyPreview(true);
    form_->SetShowHint(true);
    GetFont()->SetName("Tahoma");
    GetFont()->SetSize(8);
    SetBounds(265, 150, 300, 200);
}

TrptDialogPage::~TrptDialogPage()
{
    // Owns nothing until a lock is assigned, so the page is also destroyed correctly when
    // rptLoadLock is null. Once taken, it is held while the controls and the window go, and
    // released at the end of this body, before the base destructor runs.
    std::unique_lock<TCriticalSection> lock;
    if (rptLoadLock)
        lock = std::unique_lock<TCriticalSection>(*rptLoadLock);
    // The controls first: the window would free the platform controls they own.
    Clear();
    delete form_;
    form_ = nullptr;
}

String TrptDialogPage::TypeCaption()
{
    return GetResources()->Get("obDlgPage");
}

void TrptDialogPage::SetLeft(Extended Value)
{
    TrptPage::SetLeft(Value);
    // The window gets the value read back from the base, so whatever the base made of it counts.
    // Only the window's copy is rounded: a stored 10.7 places it at 11. The other three setters
    // work the same way.
    form_->SetLeft(Rounded(GetLeft()));
}

void TrptDialogPage::SetTop(Extended Value)
{
    TrptPage::SetTop(Value);
    form_->SetTop(Rounded(GetTop()));
}

void TrptDialogPage::SetWidth(Extended Value)
{
    TrptPage::SetWidth(Value);
    form_->SetWidth(Rounded(GetWidth()));
}

void TrptDialogPage::SetHeight(Extended Value)
{
    TrptPage::SetHeight(Value);
    form_->SetHeight(Rounded(GetHeight()));
}

void TrptDialogPage::FontChanged(TObject* Sender)
{
    TrptPage::FontChanged(Sender);
    // Tested because the font can change while there is no window to pass it to.
    if (form_)
        form_->GetFont()->Assign(GetFont());
}

// Prepares the window for one showing: decides whether events are forced, hides it if it is still
// up, applies the stored position and state, and connects the handlers.
void TrptDialogPage::InitForm()
{
    TrptReport* report = GetReport();
    // Events are forced when the engine option to destroy forms is off. This is settled before
    // Hide, since handlers from an earlier showing are still connected and may already read it.
    forceEvents_ = report && !report->GetEngineOptions()->GetDestroyForms();
    if (form_->GetVisible())
        form_->Hide();
    form_->SetPosition(position_);
    form_->SetWindowState(windowState_);
    form_->OnActivate = TNotifyEvent(this, &TrptDialogPage::FormActivate);
    form_->OnClick = TNotifyEvent(this, &TrptDialogPage::FormClick);
    // Replaces the form's RefuseClose, which would turn down every attempt to close the dialog.
    form_->OnCloseQuery = TCloseQueryEvent(this, &TrptDialogPage::FormCloseQuery);
    form_->OnDeactivate = TNotifyEvent(this, &TrptDialogPage::FormDeactivate);
    form_->OnHide = TNotifyEvent(this, &TrptDialogPage::FormHide);
    form_->OnKeyDown = TKeyEvent(this, &TrptDialogPage::FormKeyDown);
    form_->OnKeyPress = TKeyPressEvent(this, &TrptDialogPage::FormKeyPress);
    form_->OnKeyUp = TKeyEvent(this, &TrptDialogPage::FormKeyUp);
    form_->OnMouseMove = TMouseMoveEvent(this, &TrptDialogPage::FormMouseMove);
    form_->OnResize = TNotifyEvent(this, &TrptDialogPage::FormResize);
    form_->OnShow = TNotifyEvent(this, &TrptDialogPage::FormShow);
}

// Runs the dialog and gives its modal result. The form is an ordinary one only while it is modal;
// it becomes stay-on-top again on both ways out, but the bounds are copied back only when no
// exception was thrown.
TModalResult TrptDialogPage::ShowModal()
{
    InitForm();
    form_->SetBorderStyle(borderStyle_);
    form_->SetFormStyle(fsNormal);
    form_->OnMovedOrSized = TNotifyEvent(this, &TrptDialogPage::FormMovedOrSized);
    TModalResult result = mrNone;
    try {
        result = form_->ShowModal();
    } catch (...) {
        form_->SetFormStyle(fsStayOnTop);
        throw;
    }
    form_->SetFormStyle(fsStayOnTop);
    // Where the window was last, also when it was placed other than by the user.
    SyncBounds();
    return result;
}

// Copies the window's bounds into the page. The base setters are named outright because the page's
// own would write each value back to the window.
void TrptDialogPage::SyncBounds()
{
    TrptPage::SetLeft(form_->GetLeft());
    TrptPage::SetTop(form_->GetTop());
    TrptPage::SetWidth(form_->GetWidth());
    TrptPage::SetHeight(form_->GetHeight());
}

void TrptDialogPage::Fire(const String& Procedure, TObject* Sender)
{
    if (TrptReport* report = GetReport())
        report->DoNotifyEvent(Sender, Procedure, forceEvents_);
}

void TrptDialogPage::FormActivate(TObject* Sender)
{
    // The bounds are copied first, so the script's procedure sees where the window really is.
    SyncBounds();
    Fire(OnActivate, Sender);
    // Collected first: the list is a cache that a handler's own look-ups would refill.
    TList* all = GetAllObjects();
    // These are plain pointers, so a handler must not free a control whose turn is still to come.
    // Objects that are not dialog controls are passed over.
    std::vector<TrptDialogControl*> controls;
    for (Integer i = 0; i < all->GetCount(); ++i)
        if (auto* control = dynamic_cast<TrptDialogControl*>(static_cast<TObject*>(all->Get(i))))
            controls.push_back(control);
    for (TrptDialogControl* control : controls)
        if (control->OnPageActivate)
            control->OnPageActivate(this);
}

void TrptDialogPage::FormClick(TObject* Sender)
{
    Fire(OnClick, Sender);
}

void TrptDialogPage::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    TrptReport* report = GetReport();
    // Without a report or a procedure, CanClose stays as the caller set it.
    if (!report || OnCloseQuery.empty())
        return;
    Variant params = VarArrayOf({VarFromObject(Sender), Variant(CanClose)});
    report->DoParamEvent(OnCloseQuery, params, forceEvents_);
    // The script's answer comes back in the second parameter and decides whether the window
    // closes.
    CanClose = params[1].AsBoolean();
}

void TrptDialogPage::FormDeactivate(TObject* Sender)
{
    Fire(OnDeactivate, Sender);
}

void TrptDialogPage::FormHide(TObject* Sender)
{
    Fire(OnHide, Sender);
}

void TrptDialogPage::KeyEvent(const String& Procedure, TObject* Sender, Word& Key, TShiftState Shift)
{
    // Passes on the sender that the window's event came with; the handlers of TrptDialogControl
    // pass the report object instead.
    RunKeyEvent(GetReport(), Procedure, Sender, Key, Shift, forceEvents_);
}

void TrptDialogPage::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift)
{
    KeyEvent(OnKeyDown, Sender, Key, Shift);
}

void TrptDialogPage::FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift)
{
    KeyEvent(OnKeyUp, Sender, Key, Shift);
}

void TrptDialogPage::FormKeyPress(TObject* Sender, char& Key)
{
    RunKeyPressEvent(GetReport(), OnKeyPress, Sender, Key, forceEvents_);
}

void TrptDialogPage::FormMouseMove(TObject*, TShiftState, Integer, Integer)
{
    // Empties the report's progress message when the mouse moves over the window; no script
    // procedure is run for this.
    if (TrptReport* report = GetReport())
        report->SetProgressMessage(String());
}

void TrptDialogPage::FormResize(TObject* Sender)
{
    Fire(OnResize, Sender);
}

void TrptDialogPage::FormShow(TObject* Sender)
{
    // Announces the active control as the focused one before the script's OnShow runs; with no
    // active control the parameter is null.
    form_->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form_->GetActiveControl()));
    Fire(OnShow, Sender);
}

// Connected by ShowModal, so the page's bounds follow each finished move or resize while the
// dialog is still open.
void TrptDialogPage::FormMovedOrSized(TObject*)
{
    SyncBounds();
}

// ---- TrptDialogControl ---------------------------------------------------------------------

TrptDialogControl::~TrptDialogControl()
{
    // The controls of the objects on this one may sit on this one's control.
    Clear();
    delete control_;
    control_ = nullptr;
}

// Takes ownership of AControl, which must not be null, and deletes the control held before. The
// new one is placed on its parent first and then given the bounds, visibility and font the report
// object already holds.
void TrptDialogControl::SetControl(TControl* AControl)
{
    delete control_;
    control_ = AControl;
    PlaceControl();
    control_->SetBounds(Rounded(GetLeft()), Rounded(GetTop()), Rounded(GetWidth()), Rounded(GetHeight()));
    control_->SetVisible(GetVisible());
    control_->GetFont()->Assign(GetFont());
    // Set after the font, so that the flag has the last word over the assignment.
    control_->SetParentFont(GetParentFont());
    // The handlers belong to the platform control, so each new one has to be connected afresh.
    WireEvents();
}

void TrptDialogControl::WireEvents()
{
    control_->OnClick = TNotifyEvent(this, &TrptDialogControl::ControlClick);
    control_->OnDblClick = TNotifyEvent(this, &TrptDialogControl::ControlDblClick);
    control_->OnMouseDown = TMouseEvent(this, &TrptDialogControl::ControlMouseDown);
    control_->OnMouseMove = TMouseMoveEvent(this, &TrptDialogControl::ControlMouseMove);
    control_->OnMouseUp = TMouseEvent(this, &TrptDialogControl::ControlMouseUp);
    auto* window = dynamic_cast<TWinControl*>(control_);
    // Focus and key events exist only on windowed controls. For a purely graphic one the matching
    // script events can be stored but are not fired from here.
    if (!window)
        return;
    window->OnEnter = TNotifyEvent(this, &TrptDialogControl::ControlEnter);
    window->OnExit = TNotifyEvent(this, &TrptDialogControl::ControlExit);
    window->OnKeyDown = TKeyEvent(this, &TrptDialogControl::ControlKeyDown);
    window->OnKeyPress = TKeyPressEvent(this, &TrptDialogControl::ControlKeyPress);
    window->OnKeyUp = TKeyEvent(this, &TrptDialogControl::ControlKeyUp);
}

bool TrptDialogControl::EventsForced()
{
    // The page is looked up at each event; an object that is not on a dialog page never forces its
    // events.
    auto* page = dynamic_cast<TrptDialogPage*>(GetPage());
    return page && page->GetForceEvents();
}

void TrptDialogControl::Fire(const String& Procedure)
{
    if (TrptReport* report = GetReport())
        report->DoNotifyEvent(this, Procedure, EventsForced());
}

void TrptDialogControl::ControlClick(TObject*)
{
    Fire(OnClick);
}

void TrptDialogControl::ControlDblClick(TObject*)
{
    Fire(OnDblClick);
}

void TrptDialogControl::ControlEnter(TObject*)
{
    Fire(OnEnter);
}

void TrptDialogControl::ControlExit(TObject*)
{
    Fire(OnExit);
}

void TrptDialogControl::ControlKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    RunKeyEvent(GetReport(), OnKeyDown, this, Key, Shift, EventsForced());
}

void TrptDialogControl::ControlKeyUp(TObject*, Word& Key, TShiftState Shift)
{
    RunKeyEvent(GetReport(), OnKeyUp, this, Key, Shift, EventsForced());
}

void TrptDialogControl::ControlKeyPress(TObject*, char& Key)
{
    RunKeyPressEvent(GetReport(), OnKeyPress, this, Key, EventsForced());
}

void TrptDialogControl::MouseEvent(const String& Procedure, TMouseButton Button, TShiftState Shift, Integer X,
                                   Integer Y)
{
    TrptReport* report = GetReport();
    if (!report || Procedure.empty())
        return;
    // Button and shift state go in as numbers. Nothing is read back, so a script cannot change a
    // mouse event.
    Variant params = VarArrayOf({VarFromObject(this), Variant(Byte(Button)), Variant(Byte(Shift.Mask())),
                                 Variant(X), Variant(Y)});
    report->DoParamEvent(Procedure, params, EventsForced());
}

void TrptDialogControl::ControlMouseDown(TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    MouseEvent(OnMouseDown, Button, Shift, X, Y);
}

void TrptDialogControl::ControlMouseUp(TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    MouseEvent(OnMouseUp, Button, Shift, X, Y);
}

void TrptDialogControl::ControlMouseMove(TObject*, TShiftState Shift, Integer X, Integer Y)
{
    TrptReport* report = GetReport();
    // Leaves before any parameters are built, which matters for an event that comes as often as
    // this one.
    if (!report || OnMouseMove.empty())
        return;
    // A move has no button, so its procedure gets four parameters where MouseEvent passes five.
    Variant params = VarArrayOf({VarFromObject(this), Variant(Byte(Shift.Mask())), Variant(X), Variant(Y)});
    report->DoParamEvent(OnMouseMove, params, EventsForced());
}

String TrptDialogControl::GetCaption() const
{
    // Caption, colour, enabled state and hints live on the platform control alone. Until
    // SetControl has run, the getters give fixed defaults and the setters drop their value, so set
    // these only afterwards.
    return control_ ? control_->GetText() : String();
}

void TrptDialogControl::SetCaption(const String& Value)
{
    if (control_) control_->SetText(Value);
}

TColor TrptDialogControl::GetColor() const
{
    return control_ ? control_->GetColor() : clBtnFace;
}

void TrptDialogControl::SetColor(TColor Value)
{
    if (control_) control_->SetColor(Value);
}

bool TrptDialogControl::GetEnabled() const
{
    return control_ ? control_->GetEnabled() : true;
}

void TrptDialogControl::SetEnabled(bool Value)
{
    if (control_) control_->SetEnabled(Value);
}

String TrptDialogControl::GetHint() const
{
    return control_ ? control_->GetHint() : String();
}

void TrptDialogControl::SetHint(const String& Value)
{
    if (control_) control_->SetHint(Value);
}

bool TrptDialogControl::GetShowHint() const
{
    return control_ && control_->GetShowHint();
}

void TrptDialogControl::SetShowHint(bool Value)
{
    if (control_) control_->SetShowHint(Value);
}

void TrptDialogControl::SetName(const String& NewName)
{
    // Decided before the base changes the name, as it compares the text with the old one. A
    // control named and captioned Button1 and renamed OkButton then shows OkButton, while a
    // caption of Close stays. During loading the caption is left alone.
    const bool captionFollows = control_ && control_->GetControlStyle().Contains(csSetCaption) &&
                                control_->GetText() == GetName() && !IsReading();
    TrptReportComponent::SetName(NewName);
    if (captionFollows)
        control_->SetText(GetName());
}

void TrptDialogControl::SetParent(TrptComponent* AParent)
{
    TrptReportComponent::SetParent(AParent);
    // Comes after the base call because PlaceControl asks for the parent just stored.
    PlaceControl();
}

// Chooses the window the control sits on: that of the parent dialog control, else the form of the
// parent page. A parent control that is not windowed, or has no control yet, gives null, and the
// hidden form takes over.
void TrptDialogControl::PlaceControl()
{
    if (!control_) return;
    TWinControl* window = nullptr;
    if (auto* parent = dynamic_cast<TrptDialogControl*>(GetParent()))
        window = dynamic_cast<TWinControl*>(parent->control_);
    else if (auto* page = dynamic_cast<TrptDialogPage*>(GetParent()))
        window = page->GetForm();
    control_->SetParent(window ? window : DialogParentForm());
}

void TrptDialogControl::SetLeft(Extended Value)
{
    TrptReportComponent::SetLeft(Value);
    if (control_) control_->SetLeft(Rounded(GetLeft()));
}

void TrptDialogControl::SetTop(Extended Value)
{
    TrptReportComponent::SetTop(Value);
    if (control_) control_->SetTop(Rounded(GetTop()));
}

void TrptDialogControl::SetWidth(Extended Value)
{
    TrptReportComponent::SetWidth(Value);
    if (control_) control_->SetWidth(Rounded(GetWidth()));
}

void TrptDialogControl::SetHeight(Extended Value)
{
    TrptReportComponent::SetHeight(Value);
    if (control_) control_->SetHeight(Rounded(GetHeight()));
}

void TrptDialogControl::SetVisible(bool Value)
{
    // Unlike the enabled state, visibility is also kept by the base, so SetControl can apply it to
    // a control created later.
    TrptReportComponent::SetVisible(Value);
    if (control_) control_->SetVisible(Value);
}

void TrptDialogControl::SetParentFont(bool Value)
{
    TrptReportComponent::SetParentFont(Value);
    if (control_) control_->SetParentFont(Value);
}

void TrptDialogControl::FontChanged(TObject* Sender)
{
    TrptReportComponent::FontChanged(Sender);
    if (control_) control_->GetFont()->Assign(GetFont());
}

// Paints the control into a bitmap of its own size and copies that to the canvas. The scale and
// offset arguments are unused, so the picture always appears at its unscaled size and absolute
// position.
void TrptDialogControl::Draw(TCanvas* Canvas, Extended, Extended, Extended, Extended)
{
    if (!control_) return;
    TBitmap bitmap;
    bitmap.SetSize(Rounded(GetWidth()), Rounded(GetHeight()));
    TCanvas* image = bitmap.GetCanvas();
    image->GetBrush()->SetColor(clBtnFace);
    image->FillRect(Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    // The target canvas stays locked while the control paints into the bitmap, and is unlocked on
    // the exception path too. It is drawn on only after the unlock.
    Canvas->Lock();
    try {
        HDC dc = image->GetHandle();
        if (auto* window = dynamic_cast<TWinControl*>(control_)) {
            // Standard controls paint through their window.
            window->HandleNeeded();
            window->PaintTo(dc, 0, 0);
        } else {
            // A graphic control has no window to paint through, so it is sent the erase and paint
            // messages directly, with the bitmap's device context as parameter.
            control_->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
            control_->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        }
    } catch (...) {
        Canvas->Unlock();
        throw;
    }
    Canvas->Unlock();
    Canvas->Draw(Rounded(GetAbsLeft()), Rounded(GetAbsTop()), &bitmap);
}

// ---- the hidden parent form ----------------------------------------------------------------

TParentForm::TParentForm(TComponent*) : TForm(nullptr)
{
    // Creates the window at once. Under Windows it then belongs to the creating thread, which also
    // runs the messages other threads send to it.
    HandleNeeded();
}

// Adds two private messages, one to create a control's window handle and one to destroy it. Sent
// from another thread they are carried out on this form's thread, which matters because Windows
// lets only the creating thread destroy a window.
void TParentForm::Dispatch(TMessage& Message)
{
    if (Message.Msg != WM_USER + 1 && Message.Msg != WM_USER + 2) {
        TForm::Dispatch(Message);
        return;
    }
    // WParam carries a number that ObjectOf turns into an object; anything that is not a windowed
    // control is ignored.
    auto* control = dynamic_cast<TWinControl*>(ObjectOf(Cardinal(Message.WParam)));
    if (!control)
        return;
    if (Message.Msg == WM_USER + 1)
        control->HandleNeeded();
    else if (control->HandleAllocated())
        DestroyWindow(control->GetHandle());
}

TParentForm* DialogParentForm()
{
    if (!gParentForm)
        gParentForm = new TParentForm(nullptr);
    return gParentForm;
}

namespace plat {
void FreeDialogParentForm()
{
    if (!gParentForm) return;
    // The controls belong to their report objects, so they are detached before the form is deleted
    // and would take them along. Each detached control leaves the list, which is why the last one
    // is taken until none remain.
    while (gParentForm->GetControlCount() > 0)
        gParentForm->GetControls(gParentForm->GetControlCount() - 1)->SetParent(nullptr);
    delete gParentForm;
    gParentForm = nullptr;
}
} // namespace plat

// ---- published members ---------------------------------------------------------------------

namespace {

// A script event: the name of the procedure run for it, typed by the event's kind.
template <class C>
void ScriptEvent(plat::Published<C>& Publisher, const char* Name, String C::*Field, const char* Type)
{
    // Field is a pointer to member captured by value, so one template serves each event. The
    // property holds a procedure name as text but is typed as an event.
    Publisher.Property(Name, [Field](C* c) { return c->*Field; }, [Field](C* c, const String& v) { c->*Field = v; })
        .OfType(rptEventType(Type));
}

} // namespace

// Registers the properties and script events of dialog pages and controls under the names given
// here.
void PublishDialogs()
{
    using P = TrptDialogPage;
    plat::Published<P> page;
    page.Property("BorderStyle", &P::GetBorderStyle, &P::SetBorderStyle).Default(bsSizeable)
        .Property("Caption", &P::GetCaption, &P::SetCaption)
        .Property("Color", &P::GetColor, &P::SetColor).OfType(plat::ColorTypeInfo()).Default(clBtnFace)
        .Property("Left", &TrptComponent::GetLeft, &TrptComponent::SetLeft)
        .Property("Top", &TrptComponent::GetTop, &TrptComponent::SetTop)
        .Property("Width", &TrptComponent::GetWidth, &TrptComponent::SetWidth)
        .Property("Height", &TrptComponent::GetHeight, &TrptComponent::SetHeight)
        .Property("Position", &P::GetPosition, &P::SetPosition).Default(poScreenCenter)
        .Property("WindowState", &P::GetWindowState, &P::SetWindowState).Default(wsNormal);
    // The type name must match the parameters the handler passes: TrptKeyEvent, for instance,
    // stands for sender, key and shift state, as RunKeyEvent builds them.
    ScriptEvent(page, "OnActivate", &P::OnActivate, "TrptNotifyEvent");
    ScriptEvent(page, "OnClick", &P::OnClick, "TrptNotifyEvent");
    ScriptEvent(page, "OnCloseQuery", &P::OnCloseQuery, "TrptCloseQueryEvent");
    ScriptEvent(page, "OnDeactivate", &P::OnDeactivate, "TrptNotifyEvent");
    ScriptEvent(page, "OnHide", &P::OnHide, "TrptNotifyEvent");
    ScriptEvent(page, "OnKeyDown", &P::OnKeyDown, "TrptKeyEvent");
    ScriptEvent(page, "OnKeyPress", &P::OnKeyPress, "TrptKeyPressEvent");
    ScriptEvent(page, "OnKeyUp", &P::OnKeyUp, "TrptKeyEvent");
    ScriptEvent(page, "OnResize", &P::OnResize, "TrptNotifyEvent");
    ScriptEvent(page, "OnShow", &P::OnShow, "TrptNotifyEvent");

    using C = TrptDialogControl;
    plat::Published<C> control;
    // The font is stored only when it is not taken from the parent. Caption and Color have
    // accessors in TrptDialogControl but are not published here.
    control.Property("Left", &TrptComponent::GetLeft, &TrptComponent::SetLeft)
        .Property("Top", &TrptComponent::GetTop, &TrptComponent::SetTop)
        .Property("Width", &TrptComponent::GetWidth, &TrptComponent::SetWidth)
        .Property("Height", &TrptComponent::GetHeight, &TrptComponent::SetHeight)
        .Property("Font", &TrptComponent::GetFont, &TrptComponent::SetFont)
        .Stored([](C* c) { return !c->GetParentFont(); })
        .Property("GroupIndex", &TrptComponent::GetGroupIndex, &TrptComponent::SetGroupIndex).Default(0)
        .Property("ParentFont", &TrptComponent::GetParentFont, &TrptComponent::SetParentFont).Default(true)
        .Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true)
        .Property("Hint", &C::GetHint, &C::SetHint)
        // Kept only once set on the control: until then it follows the dialog's window.
        .Property("ShowHint", &C::GetShowHint, &C::SetShowHint)
        .NoDefault()
        .Stored([](C* c) { return c->GetControl() && !c->GetControl()->GetParentShowHint(); })
        .Property("Visible", &TrptComponent::GetVisible, &TrptComponent::SetVisible).Default(true);
    ScriptEvent(control, "OnClick", &C::OnClick, "TrptNotifyEvent");
    ScriptEvent(control, "OnDblClick", &C::OnDblClick, "TrptNotifyEvent");
    ScriptEvent(control, "OnEnter", &C::OnEnter, "TrptNotifyEvent");
    ScriptEvent(control, "OnExit", &C::OnExit, "TrptNotifyEvent");
    ScriptEvent(control, "OnKeyDown", &C::OnKeyDown, "TrptKeyEvent");
    ScriptEvent(control, "OnKeyPress", &C::OnKeyPress, "TrptKeyPressEvent");
    ScriptEvent(control, "OnKeyUp", &C::OnKeyUp, "TrptKeyEvent");
    ScriptEvent(control, "OnMouseDown", &C::OnMouseDown, "TrptMouseEvent");
    ScriptEvent(control, "OnMouseMove", &C::OnMouseMove, "TrptMouseMoveEvent");
    ScriptEvent(control, "OnMouseUp", &C::OnMouseUp, "TrptMouseEvent");
}
