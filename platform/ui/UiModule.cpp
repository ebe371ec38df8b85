// Start-up and shut-down of the window library: the published members of its classes,
// the application objects, and the reset between tests.
#include "platform/core/Strings.h"
#include "platform/rtti/Filer.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Recorder.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/X11Backend.h"

namespace plat {

// Brings the window library up and down, and puts it back to a fresh state in between.
// InitializeUi marks the thread, picks a backend, publishes the classes' properties and events,
// registers clipboard formats, starts the application objects and hooks in the look-up of forms
// and data modules by name. ResetWindowSystem destroys the windows, clears the shared queue,
// input, paint and clipboard state and starts the application again. FinalizeUi builds on that
// reset, so it has to stop the application a second time before it releases resources and
// unregisters the classes.
void ResetQueueAndTimers();
void ResetInputState();
void ResetPaintState();
void ResetClipboard();
void ReleasePaintResources();
void ReleaseInputResources();

// Returns with the application started again, not stopped; a caller that wants it down must call
// StopApplication afterwards, as FinalizeUi does. A handler run by DestroyWindow may open another
// top-level window, so the destruction is repeated while any are left, but for at most four
// rounds, so that handlers which keep opening windows cannot hold it here forever.
void ResetWindowSystem()
{
    StopApplication();
    // Destroying windows runs their handlers; what they post is dropped below.
    for (int round = 0; round < 4 && !TopLevels().empty(); ++round) {
        // The handles are copied first because destroying a window changes the list that
        // TopLevels() gives, which must not happen while it is being walked.
        std::vector<HWND> tops;
        for (Window* w : TopLevels()) tops.push_back(w->handle);
        // Destroying one window can take others in the copy with it, so each handle is checked
        // again just before use.
        for (HWND h : tops)
            if (IsWindow(h)) DestroyWindow(h);
    }
    // The clearing has to follow the destruction: done earlier, messages posted by the dying
    // windows' handlers would survive into the next run.
    ResetQueueAndTimers();
    ResetInputState();
    ResetPaintState();
    ResetClipboard();
    ClearRecorded();
    // Started last, so that the new application objects begin on the cleared state and nothing
    // they set up is wiped by the resets above.
    StartApplication();
}

} // namespace plat

// The type is made on the first call and the same pointer is returned from then on. That matters
// because PublishClasses ties the cursor names to this pointer and gives the same one to Cursor
// and DragCursor. The bounds are those of a 16-bit signed integer.
PTypeInfo plat::CursorTypeInfo()
{
    static PTypeInfo info = MakeIntegerType("TCursor", -32768, 32767);
    return info;
}

// Made once, like the cursor type. The range 0 to 65535 is that of an unsigned 16-bit value, and
// the published ShortCut of an action uses it.
PTypeInfo plat::ShortCutTypeInfo()
{
    static PTypeInfo info = MakeIntegerType("TShortCut", 0, 65535);
    return info;
}

// Also made once, but without bounds, so the range is whatever MakeIntegerType takes by default.
PTypeInfo plat::ModalResultTypeInfo()
{
    static PTypeInfo info = MakeIntegerType("TModalResult");
    return info;
}

namespace {

// TCursor is a SmallInt: published through Integer accessors.
Integer GetCursorProp(TControl* c) { return c->GetCursor(); }
// The cast brings the Integer back to 16 bits. The range in CursorTypeInfo, attached to the
// property below, covers just the values that come through it unchanged.
void SetCursorProp(TControl* c, Integer v) { c->SetCursor(TCursor(v)); }
Integer GetDragCursorProp(TControl* c) { return c->GetDragCursor(); }
void SetDragCursorProp(TControl* c, Integer v) { c->SetDragCursor(TCursor(v)); }
String GetCaptionProp(TControl* c) { return c->GetText(); }
// Caption is a published name for the control's text: both accessors go to GetText and SetText, so
// a change made through either name shows in the other.
void SetCaptionProp(TControl* c, String v) { c->SetText(v); }
Integer GetTabOrderProp(TWinControl* c) { return c->GetTabOrder(); }
// Tab order takes the same route as the cursors: widened to Integer for reading, cast back to its
// own type for writing.
void SetTabOrderProp(TWinControl* c, Integer v) { c->SetTabOrder(TTabOrder(v)); }
Integer GetClientWidthProp(TCustomForm* f) { return f->GetClientWidth(); }
void SetClientWidthProp(TCustomForm* f, Integer v) { f->SetClientWidth(v); }
Integer GetClientHeightProp(TCustomForm* f) { return f->GetClientHeight(); }
void SetClientHeightProp(TCustomForm* f, Integer v) { f->SetClientHeight(v); }
Integer GetShortCutProp(TCustomAction* a) { return a->GetShortCut(); }
// The property carries ShortCutTypeInfo, whose 0 to 65535 matches what the cast can hold.
void SetShortCutProp(TCustomAction* a, Integer v) { a->SetShortCut(TShortCut(v)); }
Integer GetAlphaProp(TCustomForm* f) { return f->GetAlphaBlendValue(); }
void SetAlphaProp(TCustomForm* f, Integer v) { f->SetAlphaBlendValue(Byte(v)); }

// Runs once from InitializeUi, before the application starts. It names the event types, then
// describes the classes from ancestor to descendant, then registers those that can be found by
// class name. A class lists what it adds to its ancestor, or what it publishes again with other
// settings. Default names the value that need not be written to a stream, so it must equal what
// the constructor sets; Stored decides from the object's state whether a value is written at all.
void PublishClasses()
{
    using plat::Published;
    // The handler types get their names before the classes below publish events of these types.
    RegisterEventType<TMouseEvent>("TMouseEvent");
    RegisterEventType<TMouseMoveEvent>("TMouseMoveEvent");
    RegisterEventType<TKeyEvent>("TKeyEvent");
    RegisterEventType<TKeyPressEvent>("TKeyPressEvent");
    RegisterEventType<TMouseWheelEvent>("TMouseWheelEvent");
    RegisterEventType<TMouseWheelUpDownEvent>("TMouseWheelUpDownEvent");
    RegisterEventType<TCanResizeEvent>("TCanResizeEvent");
    RegisterEventType<TConstrainedResizeEvent>("TConstrainedResizeEvent");
    RegisterEventType<TContextPopupEvent>("TContextPopupEvent");
    RegisterEventType<TDragOverEvent>("TDragOverEvent");
    RegisterEventType<TDragDropEvent>("TDragDropEvent");
    RegisterEventType<TStartDragEvent>("TStartDragEvent");
    RegisterEventType<TEndDragEvent>("TEndDragEvent");
    RegisterEventType<TStartDockEvent>("TStartDockEvent");
    RegisterEventType<TCloseEvent>("TCloseEvent");
    RegisterEventType<TCloseQueryEvent>("TCloseQueryEvent");
    RegisterEventType<TIdleEvent>("TIdleEvent");
    RegisterEventType<TExceptionEvent>("TExceptionEvent");
    RegisterEventType<TShowHintEvent>("TShowHintEvent");
    // Ties the cursor type to a pair of functions, name to number and number to name, so that a
    // cursor can be given as an identifier such as crDrag instead of a bare number.
    RegisterIntegerConsts(plat::CursorTypeInfo(), &IdentToCursor, &CursorToIdent);
    // Fetched once and shared by the two Color properties below, of controls and of forms, so that
    // both have the same type.
    PTypeInfo color = plat::ColorTypeInfo();

    // TControl publishes its Constraints as an object, so the members of that object need
    // publishing in their own right. With 0 as the default of all four, an untouched set of limits
    // has nothing to write.
    Published<TSizeConstraints>()
        .Property("MaxHeight", &TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight).Default(0)
        .Property("MaxWidth", &TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth).Default(0)
        .Property("MinHeight", &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight).Default(0)
        .Property("MinWidth", &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth).Default(0);

    // Color, Ctl3D, Font, ShowHint and BiDiMode are each paired with a Parent flag and stored only
    // while that flag is off. For example, with ParentColor at its default of true, neither the
    // flag nor Color is written, and the control takes its parent's colour on loading; with
    // ParentColor false, both are. A new inherited property needs the same pair, or a copied
    // parent value would be saved as the control's own. Left, Top, Width and Height have no
    // default, as no one place or size is usual.
    Published<TControl>()
        .Property("Left", &TControl::GetLeft, &TControl::SetLeft)
        .Property("Top", &TControl::GetTop, &TControl::SetTop)
        .Property("Width", &TControl::GetWidth, &TControl::SetWidth)
        .Property("Height", &TControl::GetHeight, &TControl::SetHeight)
        .Property("Align", &TControl::GetAlign, &TControl::SetAlign).Default(alNone)
        .Property("Anchors", &TControl::GetAnchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop})
        .Property("Constraints", &TControl::GetConstraints, &TControl::SetConstraints)
        .Property("Caption", &GetCaptionProp, &SetCaptionProp)
        .Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color)
            .Stored([](TControl* c) { return !c->GetParentColor(); })
        .Property("Ctl3D", &TControl::GetCtl3D, &TControl::SetCtl3D)
            .Stored([](TControl* c) { return !c->GetParentCtl3D(); })
        .Property("Cursor", &GetCursorProp, &SetCursorProp).OfType(plat::CursorTypeInfo()).Default(crDefault)
        .Property("DragCursor", &GetDragCursorProp, &SetDragCursorProp).OfType(plat::CursorTypeInfo()).Default(crDrag)
        .Property("DragKind", &TControl::GetDragKind, &TControl::SetDragKind).Default(dkDrag)
        .Property("DragMode", &TControl::GetDragMode, &TControl::SetDragMode).Default(dmManual)
        .Property("Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true)
        .Property("Font", &TControl::GetFont, &TControl::SetFont)
            .Stored([](TControl* c) { return !c->GetParentFont(); })
        .Property("Hint", &TControl::GetHint, &TControl::SetHint)
        .Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(true)
        .Property("ParentCtl3D", &TControl::GetParentCtl3D, &TControl::SetParentCtl3D).Default(true)
        .Property("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont).Default(true)
        .Property("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint).Default(true)
        .Property("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint)
            .Stored([](TControl* c) { return !c->GetParentShowHint(); })
        .Property("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true)
        .Property("Action", &TControl::GetAction, &TControl::SetAction)
        .Property("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode).Default(bdLeftToRight)
            .Stored([](TControl* c) { return !c->GetParentBiDiMode(); })
        .Property("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode).Default(true)
        .Event("OnClick", &TControl::OnClick)
        .Event("OnDblClick", &TControl::OnDblClick)
        .Event("OnMouseDown", &TControl::OnMouseDown)
        .Event("OnMouseMove", &TControl::OnMouseMove)
        .Event("OnMouseUp", &TControl::OnMouseUp)
        .Event("OnMouseWheel", &TControl::OnMouseWheel)
        .Event("OnMouseWheelDown", &TControl::OnMouseWheelDown)
        .Event("OnMouseWheelUp", &TControl::OnMouseWheelUp)
        .Event("OnMouseEnter", &TControl::OnMouseEnter)
        .Event("OnMouseLeave", &TControl::OnMouseLeave)
        .Event("OnResize", &TControl::OnResize)
        .Event("OnCanResize", &TControl::OnCanResize)
        .Event("OnConstrainedResize", &TControl::OnConstrainedResize)
        .Event("OnContextPopup", &TControl::OnContextPopup)
        .Event("OnDragDrop", &TControl::OnDragDrop)
        .Event("OnDragOver", &TControl::OnDragOver)
        .Event("OnEndDrag", &TControl::OnEndDrag)
        .Event("OnStartDrag", &TControl::OnStartDrag);

    // Adds what needs a window: focus order, keyboard events and docking. TabOrder defaults to -1
    // rather than 0, because 0 is a real place, the first in the order, and has to be written.
    Published<TWinControl>()
        .Property("TabOrder", &GetTabOrderProp, &SetTabOrderProp).Default(-1)
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(false)
        .Property("DoubleBuffered", &TWinControl::GetDoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false)
        .Property("BorderWidth", &TWinControl::GetBorderWidth, &TWinControl::SetBorderWidth).Default(0)
        .Property("ParentBackground", &TWinControl::GetParentBackground, &TWinControl::SetParentBackground).Default(false)
        .Property("DockSite", &TWinControl::GetDockSite, &TWinControl::SetDockSite).Default(false)
        .Property("UseDockManager", &TWinControl::GetUseDockManager, &TWinControl::SetUseDockManager).Default(false)
        .Event("OnEnter", &TWinControl::OnEnter)
        .Event("OnExit", &TWinControl::OnExit)
        .Event("OnKeyDown", &TWinControl::OnKeyDown)
        .Event("OnKeyPress", &TWinControl::OnKeyPress)
        .Event("OnKeyUp", &TWinControl::OnKeyUp);

    // Describes the object behind HorzScrollBar and VertScrollBar of the next class; the
    // properties set on a scroll bar in a form are found through this list.
    Published<TControlScrollBar>()
        .Property("Increment", &TControlScrollBar::GetIncrement, &TControlScrollBar::SetIncrement).Default(8)
        .Property("Margin", &TControlScrollBar::GetMargin, &TControlScrollBar::SetMargin).Default(0)
        .Property("Range", &TControlScrollBar::GetRange, &TControlScrollBar::SetRange).Default(0)
        .Property("Position", &TControlScrollBar::GetPosition, &TControlScrollBar::SetPosition).Default(0)
        .Property("Tracking", &TControlScrollBar::GetTracking, &TControlScrollBar::SetTracking).Default(false)
        .Property("Visible", &TControlScrollBar::GetVisible, &TControlScrollBar::SetVisible).Default(true);

    // The two bars carry no Default because they are objects: what is worth writing is decided by
    // the members published just above.
    Published<TScrollingWinControl>()
        .Property("AutoScroll", &TScrollingWinControl::GetAutoScroll, &TScrollingWinControl::SetAutoScroll).Default(true)
        .Property("HorzScrollBar", &TScrollingWinControl::GetHorzScrollBar, &TScrollingWinControl::SetHorzScrollBar)
        .Property("VertScrollBar", &TScrollingWinControl::GetVertScrollBar, &TScrollingWinControl::SetVertScrollBar);

    // Bare scroll boxes start with a single border, so bsSingle is the value left out and a box
    // without a border is the one that has to say so.
    Published<TScrollBox>()
        .Property("BorderStyle", &TScrollBox::GetBorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);

    // A form can also stand as a control inside another, which GetIsControl tells. ActiveControl,
    // BorderIcons, BorderStyle, FormStyle, Icon, Position and WindowState belong to a window of
    // its own, so they are not stored in that case. ClientHeight and ClientWidth can be read and
    // set by name but are never stored, since Width and Height already carry the size. Visible and
    // Color are published again over TControl's versions to change their defaults: a form starts
    // hidden where other controls start visible, and its colour defaults to clBtnFace.
    Published<TCustomForm>()
        .Property("ActiveControl", &TCustomForm::GetActiveControl, &TCustomForm::SetActiveControl)
            .Stored([](TCustomForm* f) { return !f->GetIsControl(); })
        .Property("AlphaBlend", &TCustomForm::GetAlphaBlend, &TCustomForm::SetAlphaBlend).Default(false)
        .Property("AlphaBlendValue", &GetAlphaProp, &SetAlphaProp).Default(255)
        .Property("BorderIcons", &TCustomForm::GetBorderIcons, &TCustomForm::SetBorderIcons)
            .Stored([](TCustomForm* f) { return !f->GetIsControl(); })
            .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize})
        .Property("BorderStyle", &TCustomForm::GetBorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable)
            .Stored([](TCustomForm* f) { return !f->GetIsControl(); })
        .Property("ClientHeight", &GetClientHeightProp, &SetClientHeightProp).Stored(false)
        .Property("ClientWidth", &GetClientWidthProp, &SetClientWidthProp).Stored(false)
        .Property("FormStyle", &TCustomForm::GetFormStyle, &TCustomForm::SetFormStyle).Default(fsNormal)
            .Stored([](TCustomForm* f) { return !f->GetIsControl(); })
        .Property("Icon", &TCustomForm::GetIcon, &TCustomForm::SetIcon)
            .Stored([](TCustomForm* f) { return !f->GetIsControl(); })
        .Property("KeyPreview", &TCustomForm::GetKeyPreview, &TCustomForm::SetKeyPreview).Default(false)
        .Property("Position", &TCustomForm::GetPosition, &TCustomForm::SetPosition).Default(poDesigned)
            .Stored([](TCustomForm* f) { return !f->GetIsControl(); })
        .Property("WindowState", &TCustomForm::GetWindowState, &TCustomForm::SetWindowState).Default(wsNormal)
            .Stored([](TCustomForm* f) { return !f->GetIsControl(); })
        .Property("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(false)
        .Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color).Default(clBtnFace)
        .Event("OnActivate", &TCustomForm::OnActivate)
        .Event("OnClose", &TCustomForm::OnClose)
        .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
        .Event("OnCreate", &TCustomForm::OnCreate)
        .Event("OnDeactivate", &TCustomForm::OnDeactivate)
        .Event("OnDestroy", &TCustomForm::OnDestroy)
        .Event("OnHide", &TCustomForm::OnHide)
        .Event("OnPaint", &TCustomForm::OnPaint)
        .Event("OnShow", &TCustomForm::OnShow);

    // A data module has no window or look, so its creation and destruction events are all it adds.
    Published<TDataModule>()
        .Event("OnCreate", &TDataModule::OnCreate)
        .Event("OnDestroy", &TDataModule::OnDestroy);

    // The application is never streamed; its events are published so that handlers can
    // be bound by name (scripts, the inspector).
    Published<TApplication>()
        .Event("OnActivate", &TApplication::OnActivate)
        .Event("OnDeactivate", &TApplication::OnDeactivate)
        .Event("OnException", &TApplication::OnException)
        .Event("OnHint", &TApplication::OnHint)
        .Event("OnIdle", &TApplication::OnIdle)
        .Event("OnMinimize", &TApplication::OnMinimize)
        .Event("OnRestore", &TApplication::OnRestore)
        .Event("OnShowHint", &TApplication::OnShowHint);

    // Category sits on this class, apart from the rest, because it is declared here and not on
    // TCustomAction.
    Published<TContainedAction>()
        .Property("Category", &TContainedAction::GetCategory, &TContainedAction::SetCategory);
    // ImageIndex defaults to -1 because 0 is a valid index, the first image. ShortCut goes through
    // the Integer wrappers and ShortCutTypeInfo, with 0 as the value that is left out.
    Published<TCustomAction>()
        .Property("AutoCheck", &TCustomAction::GetAutoCheck, &TCustomAction::SetAutoCheck).Default(false)
        .Property("Caption", &TCustomAction::GetCaption, &TCustomAction::SetCaption)
        .Property("Checked", &TCustomAction::GetChecked, &TCustomAction::SetChecked).Default(false)
        .Property("Enabled", &TCustomAction::GetEnabled, &TCustomAction::SetEnabled).Default(true)
        .Property("GroupIndex", &TCustomAction::GetGroupIndex, &TCustomAction::SetGroupIndex).Default(0)
        .Property("Hint", &TCustomAction::GetHint, &TCustomAction::SetHint)
        .Property("ImageIndex", &TCustomAction::GetImageIndex, &TCustomAction::SetImageIndex).Default(-1)
        .Property("ShortCut", &GetShortCutProp, &SetShortCutProp).OfType(plat::ShortCutTypeInfo()).Default(0)
        .Property("Visible", &TCustomAction::GetVisible, &TCustomAction::SetVisible).Default(true)
        .Event("OnExecute", &TCustomAction::OnExecute)
        .Event("OnUpdate", &TCustomAction::OnUpdate);

    // The defaults repeat the initial values in the TTimer class, true and 1000. If one side
    // changed alone, a timer left at its default would be saved without the value and come back
    // with a different one.
    Published<TTimer>()
        .Property("Enabled", &TTimer::GetEnabled, &TTimer::SetEnabled).Default(true)
        .Property("Interval", &TTimer::GetInterval, &TTimer::SetInterval).Default(1000)
        .Event("OnTimer", &TTimer::OnTimer);

    // This list and the one in FinalizeUi must name the same classes; one added here has to be
    // added there too. It differs from the classes described above: TForm and TAction are
    // registered without members of their own, while TCustomAction and TApplication are published
    // but not registered.
    RegisterClasses({TControl::StaticClass(), TWinControl::StaticClass(), TGraphicControl::StaticClass(),
                     TCustomControl::StaticClass(), TScrollingWinControl::StaticClass(), TScrollBox::StaticClass(),
                     TCustomForm::StaticClass(), TForm::StaticClass(), TDataModule::StaticClass(),
                     TTimer::StaticClass(),
                     TActionList::StaticClass(), TAction::StaticClass()});
}

// The application-wide look-up of components by name (FindGlobalComponent): the screen's
// forms, then its data modules, by name without regard to case.
TComponent* FindGlobalFormOrModule(const String& Name)
{
    // The look-up may be called while there is no Screen; it then finds nothing instead of
    // failing.
    if (!Screen)
        return nullptr;
    // Forms are searched first and the first match wins, so a form hides a data module of the same
    // name, and "mainform" finds a form called "MainForm".
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i)
        if (TCustomForm* form = Screen->GetCustomForms(i); SameText(form->GetName(), Name))
            return form;
    // Reached only when no form has the name.
    for (Integer i = 0; i < Screen->GetDataModuleCount(); ++i)
        if (TDataModule* module = Screen->GetDataModules(i); SameText(module->GetName(), Name))
            return module;
    // Null tells the caller that neither list holds the name; it is an ordinary answer, not an
    // error.
    return nullptr;
}

} // namespace

// The order matters: the thread and the backend come before anything that uses the window system,
// the classes are described before the application starts, and the look-up that reads Screen is
// hooked in last. FinalizeUi undoes these steps.
void InitializeUi()
{
    // The window system runs on one thread, and the one that calls InitializeUi becomes it.
    plat::MarkUiThread();
    // The display or memory, as the environment asks (TALO_BACKEND, DISPLAY).
    plat::SetBackend(plat::MakeBackendForEnvironment());
    // Has to precede StartApplication, so that the members are known by the time any component
    // exists to be streamed or bound by name.
    PublishClasses();
    // Registered formats get their numbers at run time, so these two are variables filled in here,
    // and CF_PICTURE must be set before it is passed on below.
    CF_PICTURE = RegisterClipboardFormat("Talo Picture");
    CF_COMPONENT = RegisterClipboardFormat("Talo Component");
    // The formats a picture loads from the clipboard: a bitmap, and any graphic's file
    // image in the platform's picture format.
    TPicture::RegisterClipboardFormat(Word(CF_BITMAP), TBitmap::StaticClass());
    // Registered clipboard formats lie within 16 bits on Windows, so the cast to Word loses
    // nothing. The class is the general TGraphic, since the data may hold any kind of graphic.
    TPicture::RegisterClipboardFormat(Word(CF_PICTURE), TGraphic::StaticClass());
    plat::StartApplication();
    RegisterFindGlobalComponentProc(&FindGlobalFormOrModule);
}

// Takes things down roughly in the reverse order of InitializeUi: look-up, windows, application,
// resources, then classes.
void FinalizeUi()
{
    // Removed first, so that no search by name walks the screen's forms while they are being
    // destroyed.
    UnregisterFindGlobalComponentProc(&FindGlobalFormOrModule);
    // Used here for its destruction of windows and its clearing of state; the application it
    // starts at its end is stopped by the next call.
    plat::ResetWindowSystem();
    plat::StopApplication();
    // Paint and input resources go only now, after the windows that could still use them have been
    // destroyed and the application has stopped.
    plat::ReleasePaintResources();
    plat::ReleaseInputResources();
    // The reset has already cleared the clipboard once; this covers anything put there since,
    // while the application was started and stopped.
    plat::ResetClipboard();
    // The exact reverse of the order in PublishClasses, so a descendant leaves the registry before
    // its ancestor.
    for (TClass c : {TAction::StaticClass(), TActionList::StaticClass(), TTimer::StaticClass(),
                     TDataModule::StaticClass(), TForm::StaticClass(), TCustomForm::StaticClass(),
                     TScrollBox::StaticClass(),
                     TScrollingWinControl::StaticClass(), TCustomControl::StaticClass(), TGraphicControl::StaticClass(),
                     TWinControl::StaticClass(), TControl::StaticClass()})
        UnRegisterClass(c);
}
