// Scrolling containers, forms, the screen and the application: TScrollingWinControl and
// TScrollBox, TCustomForm/TForm (showing, modal loops, closing, focus and dialog keys),
// THintWindow, TScreen and TApplication with its message loop and exception handling.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/WinApi.h"

#include <atomic>
#include <map>
#include <memory>

class TScrollingWinControl;
class TMainMenu;
class TIcon;
class TStrings;

TALO_ENUM(TScrollBarKind, sbHorizontal, sbVertical);

// One scroll bar of a scrolling container.
class TControlScrollBar : public TPersistent {
    TALO_CLASS(TControlScrollBar, TPersistent)
public:
    TControlScrollBar(TScrollingWinControl* AControl = nullptr, TScrollBarKind AKind = sbHorizontal);
    void Assign(TPersistent* Source) override;
    TScrollBarKind GetKind() const { return kind_; }
    Integer GetRange() const { return range_; }
    void SetRange(Integer Value);
    Integer GetPosition() const { return position_; }
    void SetPosition(Integer Value);
    // Increment and Margin are 16-bit: a write keeps the low 16 bits.
    Integer GetIncrement() const { return increment_; }
    void SetIncrement(Integer Value) { increment_ = Word(Value); }
    bool GetTracking() const { return tracking_; }
    void SetTracking(bool Value) { tracking_ = Value; }
    bool GetVisible() const { return visible_; }
    void SetVisible(bool Value);
    Integer GetMargin() const { return margin_; }
    void SetMargin(Integer Value) { margin_ = Word(Value); }
    // The largest position (range minus the visible part).
    Integer GetScrollPos() const;
    bool IsScrollBarVisible() const;

private:
    friend class TScrollingWinControl;
    Integer ControlSize(bool ControlSB, bool AssumeSB) const;
    void ScrollMessage(TWMScroll& Msg);
    void Update(bool ControlSB, bool AssumeSB);
    TScrollingWinControl* control_;
    TScrollBarKind kind_;
    Integer range_ = 0;
    Integer position_ = 0;
    Integer increment_ = 8;
    Integer margin_ = 0;
    Integer calcRange_ = 0;
    bool tracking_ = false;
    bool visible_ = true;
    bool updateNeeded_ = true;
};

class TScrollingWinControl : public TWinControl {
    TALO_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(TComponent* AOwner);
    ~TScrollingWinControl() override;
    TControlScrollBar* GetHorzScrollBar() const { return horz_.get(); }
    void SetHorzScrollBar(TControlScrollBar* Value) { horz_->Assign(Value); }
    TControlScrollBar* GetVertScrollBar() const { return vert_.get(); }
    void SetVertScrollBar(TControlScrollBar* Value) { vert_->Assign(Value); }
    bool GetAutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool Value);
    // Scrolls so the control is in view.
    void ScrollInView(TControl* AControl);
    void DisableAutoRange() { ++autoRangeCount_; }
    void EnableAutoRange();
    void Dispatch(TMessage& Message) override;

protected:
    friend class TControlScrollBar;
    friend class TCustomForm;
    void AlignControls(TControl* AControl, TRect& ARect) override;
    void AdjustClientRect(TRect& Rect) override;
    void CreateWnd() override;
    virtual void AutoScrollInView(TControl* AControl);
    void CalcAutoRange();
    void UpdateScrollBars();

private:
    std::unique_ptr<TControlScrollBar> horz_, vert_;
    bool autoScroll_ = true;
    Integer autoRangeCount_ = 0;
    bool updatingScrollBars_ = false;
};

class TScrollBox : public TScrollingWinControl {
    TALO_CLASS(TScrollBox, TScrollingWinControl)
public:
    explicit TScrollBox(TComponent* AOwner);
    TBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    TBorderStyle borderStyle_ = bsSingle;
};

TALO_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
using TBorderIcons = Set<TBorderIcon>;
TALO_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
          poDesktopCenter, poMainFormCenter, poOwnerFormCenter);
TALO_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);
TALO_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);
TALO_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize);
TALO_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated);
using TFormState = Set<TFormStateItem>;

using TModalResult = Integer;
constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT,
                       mrRetry = IDRETRY, mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO,
                       mrAll = mrNo + 1, mrNoToAll = mrAll + 1, mrYesToAll = mrNoToAll + 1;
namespace plat {
// The named integer type of published modal result properties.
PTypeInfo ModalResultTypeInfo();
} // namespace plat

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TScrollingWinControl {
    TALO_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    // Runs OnCreate once, then sets the references read from streams that waited for
    // this form (GlobalFixupReferences): Application->CreateForm and the first Show call
    // it; code that creates a form with new and wires OnCreate afterwards may call it.
    virtual void AfterConstruction();
    // Runs OnDestroy once, then tells the others the form goes; delete, Release, caFree
    // and the application's shut-down call it before the form is freed.
    void BeforeDestruction() override;

    void Show();
    void Hide() { SetVisible(false); }
    void Close();
    bool CloseQuery();
    // Frees the form once the messages it is handling are done.
    void Release();
    // Shows the form in a nested message loop with the other windows disabled; returns
    // the modal result (EInvalidOperation "Cannot make a visible window modal"). A form
    // without an owner window answers the window the user was in: that window owns it
    // while it is shown, so it stays in front of it, also of one kept on top.
    virtual Integer ShowModal();
    void FocusControl(TWinControl* Control);
    // A new bitmap (the caller's) holding what the client area shows.
    TBitmap* GetFormImage();
    // Prints the form's image on one page of the printer, keeping its size on paper
    // (screen pixels scaled to the printer's resolution).
    void Print();
    // Keeps the active and focused control valid when Control goes away or is disabled.
    void DefocusControl(TWinControl* Control, bool Removing);
    // Makes Control the focused control: CM_EXIT up to the common parent, CM_ENTER down
    // to Control, then CM_FOCUSCHANGED. False when a handler moved the focus elsewhere.
    bool SetFocusedControl(TWinControl* Control);
    void SetFocus() override;
    void Dispatch(TMessage& Message) override;

    TFormBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons GetBorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons Value);
    TPosition GetPosition() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    TWindowState GetWindowState() const;
    void SetWindowState(TWindowState Value);
    TFormStyle GetFormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle Value);
    bool GetKeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool Value) { keyPreview_ = Value; }
    // The form's own help file (the application's CurrentHelpFile while it is active);
    // empty: the application's.
    const String& GetHelpFile() const { return helpFile_; }
    void SetHelpFile(const String& Value) { helpFile_ = Value; }
    TWinControl* GetActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* Control);
    // Whether the form takes dropped data, and its active embedded control: kept for
    // the form's user (no drop or embedding service runs here); the control is
    // forgotten when it goes.
    bool GetDropTarget() const { return dropTarget_; }
    void SetDropTarget(bool Value) { dropTarget_ = Value; }
    TWinControl* GetActiveOleControl() const { return activeOleControl_; }
    void SetActiveOleControl(TWinControl* Control);
    TModalResult GetModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }
    bool GetActive() const { return active_; }
    TFormState GetFormState() const { return formState_; }
    bool GetAlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool Value);
    Byte GetAlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(Byte Value);
    TIcon* GetIcon() const;
    void SetIcon(TIcon* Value);
    TCanvas* GetCanvas() const { return canvas_.get(); }
    TWinControl* GetFocusedControl() const { return focusedControl_; }
    // The form's main menu: the shortcuts of its items work while the form is focused.
    TMainMenu* GetMenu() const { return menu_; }
    // Call with a complete TMainMenu type (the menu classes link it to the component).
    template <class M = TMainMenu>
    void SetMenu(M* Value) { SetMenuRef(Value, Value); }
    void SetMenuRef(TMainMenu* Menu, TComponent* AsComponent);
    // Runs the main-menu item, or else the action of one of the form's action lists,
    // whose shortcut the key is; true when one ran.
    virtual bool IsShortCut(TWMKey& Message);
    // Brings the actions of the form's controls up to date (the application does it for
    // the forms on screen when idle).
    void UpdateActions();
    void SetClientWidth(Integer Value) { TControl::SetClientWidth(Value); }
    void SetClientHeight(Integer Value) { TControl::SetClientHeight(Value); }

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    friend class TApplication;
    friend class TScreen;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void PaintWindow(HDC DC) override;
    virtual void Paint();
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void DoCreate();
    virtual void DoDestroy();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SetActive(bool Value);
    void SetWindowFocus();
    void CMShowingChanged(TMessage& Message);
    void WMActivate(TWMActivate& Message);
    void CMDialogKey(TCMDialogKey& Message);
    // Offers an action to the active control, the form and then its other controls; true
    // when one of them ran it (or brought it up to date).
    bool OfferAction(TBasicAction* Action, bool Update);
    void CloseModal();
    void PlaceOnScreen();
    void UpdateLayered();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    TFormStyle formStyle_ = fsNormal;
    bool keyPreview_ = false;
    String helpFile_;
    TWinControl* activeControl_ = nullptr;
    TWinControl* activeOleControl_ = nullptr;
    bool dropTarget_ = false;
    TWinControl* focusedControl_ = nullptr;
    // The form's own window held the focus last (no control of it did): activated again,
    // it takes the focus back itself instead of handing it to its first control.
    bool ownWindowFocused_ = false;
    TMainMenu* menu_ = nullptr;
    TComponent* menuComponent_ = nullptr;
    TModalResult modalResult_ = mrNone;
    bool active_ = false;
    TFormState formState_;
    bool alphaBlend_ = false;
    Byte alphaBlendValue_ = 255;
    std::unique_ptr<TIcon> icon_;
    std::unique_ptr<TControlCanvas> canvas_;
    bool created_ = false;
    bool destroyed_ = false;
    bool placed_ = false;
    HWND modalOwner_ = nullptr;   // the window owning the form while it is shown modally
};

class TForm : public TCustomForm {
    TALO_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// The window a floating control sits in (ManualFloat of a control that is not a form):
// a sizeable tool window that is a dock site for it. It goes away once its last client
// leaves; closing it hides the client with it.
class TCustomDockForm : public TCustomForm {
    TALO_CLASS(TCustomDockForm, TCustomForm)
public:
    explicit TCustomDockForm(TComponent* AOwner);
    ~TCustomDockForm() override;
    void Dispatch(TMessage& Message) override;

protected:
    void DoClose(TCloseAction& Action) override;
};

using TFormClass = TClass;

// A non-visual container for components that belong together (data sets, connections),
// built in code like the forms. The screen lists the modules while they live. OnCreate
// runs once in AfterConstruction (Application->CreateForm calls it; code that makes a
// module with new and wires OnCreate afterwards may call it), OnDestroy once before the
// module goes.
class TDataModule : public TComponent {
    TALO_CLASS(TDataModule, TComponent)
public:
    explicit TDataModule(TComponent* AOwner);
    ~TDataModule() override;
    virtual void AfterConstruction();
    void BeforeDestruction() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

private:
    bool created_ = false;
    bool destroyed_ = false;
};

// The hint window: a tool-tip style pop-up showing a text. It is transparent to the mouse
// (WM_NCHITTEST answers HTTRANSPARENT): a hint shown under the pointer leaves the pointer
// over the window beneath it.
class THintWindow : public TCustomControl {
    TALO_CLASS(THintWindow, TCustomControl)
public:
    explicit THintWindow(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;
    // Shows the hint at Rect (screen coordinates).
    virtual void ActivateHint(TRect Rect, const String& AHint);
    virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint);
    void ReleaseHandle();

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
};

class TScreen : public TComponent {
    TALO_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    // The forms of class TForm among the custom forms, in the same order.
    Integer GetFormCount() const;
    TForm* GetForms(Integer Index) const;
    Integer GetCustomFormCount() const { return Integer(customForms_.size()); }
    TCustomForm* GetCustomForms(Integer Index) const;
    TForm* GetActiveForm() const;
    TCustomForm* GetActiveCustomForm() const { return activeCustomForm_; }
    TWinControl* GetActiveControl() const { return activeControl_; }
    TCursor GetCursor() const { return cursor_; }
    void SetCursor(TCursor Value);
    HCURSOR GetCursors(Integer Index) const;
    void SetCursors(Integer Index, HCURSOR Handle);
    Integer GetWidth() const;
    Integer GetHeight() const;
    TRect GetWorkAreaRect() const;
    Integer GetWorkAreaLeft() const { return GetWorkAreaRect().Left; }
    Integer GetWorkAreaTop() const { return GetWorkAreaRect().Top; }
    Integer GetWorkAreaWidth() const { return GetWorkAreaRect().Width(); }
    Integer GetWorkAreaHeight() const { return GetWorkAreaRect().Height(); }
    TRect GetDesktopRect() const;
    Integer GetDesktopLeft() const { return 0; }
    Integer GetDesktopTop() const { return 0; }
    Integer GetDesktopWidth() const { return GetDesktopRect().Width(); }
    Integer GetDesktopHeight() const { return GetDesktopRect().Height(); }
    Integer GetDataModuleCount() const { return Integer(dataModules_.size()); }
    TDataModule* GetDataModules(Integer Index) const;
    TStrings* GetFonts();
    // The installed fonts are listed again when next asked for (the system's fonts
    // changed).
    void ResetFonts();
    // The desktop's input method (its name, the back end's), the only one there is: the
    // list holds it, or nothing when the desktop has none.
    TStrings* GetImes();
    String GetDefaultIme() const;
    // The keyboard layout of the system's locale (Chinese, PRC), without an input method:
    // the locale number in both halves.
    Integer GetDefaultKbLayout() const;
    Integer GetPixelsPerInch() const { return 96; }
    Integer GetMonitorCount() const { return 1; }
    TFont* GetHintFont() const { return hintFont_.get(); }
    TFont* GetIconFont() const { return iconFont_.get(); }
    TFont* GetMenuFont() const { return menuFont_.get(); }

    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

private:
    friend class TCustomForm;
    friend class TApplication;
    friend class TDataModule;
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void SetActiveState(TCustomForm* Form, TWinControl* Control);

    std::vector<TCustomForm*> customForms_;   // the most recently focused first
    std::vector<TDataModule*> dataModules_;
    TCustomForm* activeCustomForm_ = nullptr;
    TCustomForm* focusedForm_ = nullptr;
    std::vector<TCustomForm*> saveFocusedList_;
    TWinControl* activeControl_ = nullptr;
    TCursor cursor_ = crDefault;
    std::map<Integer, HCURSOR> cursors_;
    std::unique_ptr<TStrings> fonts_;
    std::unique_ptr<TStrings> imes_;
    std::unique_ptr<TFont> hintFont_, iconFont_, menuFont_;
};

using TMessageEvent = TEvent<void(TMsg& Msg, bool& Handled)>;
using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = TEvent<void(TObject* Sender, Exception* E)>;
using TShowHintEvent = TEvent<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TApplication : public TComponent {
    TALO_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize() {}
    // Creates a form (or data module) owned by the application; the first form becomes
    // the main form.
    template <class F>
    void CreateForm(F*& Reference)
    {
        F* form = new F(this);
        Reference = form;
        FormCreated(form);
    }
    // The same for a class known at run time (a class reference): EInvalidCast when the
    // class is no component, EInvalidOperation when it cannot be created. Reference is
    // set only once the component is made.
    void CreateForm(TClass InstanceClass, TComponent*& Reference);
    void Run();
    void Terminate();
    bool GetTerminated() const { return terminated_; }
    TForm* GetMainForm() const { return mainForm_; }
    const String& GetTitle() const { return title_; }
    void SetTitle(const String& Value);
    HWND GetHandle();
    // The modeless dialog whose keys the message loop would route to it: kept for the
    // application's user (no dialog message routing runs here).
    HWND GetDialogHandle() const { return dialogHandle_; }
    void SetDialogHandle(HWND Value) { dialogHandle_ = Value; }
    // Dispatches the waiting messages and returns (no idle processing, no waiting).
    void ProcessMessages();
    // Dispatches one message or, when there is none, does the idle work and waits.
    void HandleMessage();
    // Handles the exception being caught (call from a catch block): silent for EAbort,
    // OnException when assigned, otherwise the error box.
    void HandleException(TObject* Sender);
    void ShowException(Exception* E);
    Integer MessageBox(const char* Text, const char* Caption, UINT Flags = MB_OK);
    // The application's turn at an action its list did not run: OnActionExecute
    // (OnActionUpdate); true when the handler says it handled the action.
    bool ExecuteAction(TBasicAction* Action);
    bool UpdateAction(TBasicAction* Action);
    // Minimize takes every form of the application off the screen (minimized), the
    // active one last; Restore brings them back, the one that was active last, and the
    // main form or a modal form when it was minimized on its own.
    void Minimize();
    void Restore();
    // The main form or a modal form is minimized, or a form Minimize took off the screen
    // still is.
    bool GetMinimized() const;
    void BringToFront();
    bool GetActive() const;
    bool GetShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool Value) { showMainForm_ = Value; }
    const String& GetExeName() const { return exeName_; }
    // The program's own icon (empty unless given); setting takes a copy, nil empties it.
    // The desktop shows no window icons here, so it is kept for whoever asks.
    TIcon* GetIcon() const { return icon_.get(); }
    void SetIcon(TIcon* Value);
    // Whether the format settings and the screen metrics follow the desktop's changes
    // while the program runs (the desktop announces none here: they stay as they start).
    bool GetUpdateFormatSettings() const { return updateFormatSettings_; }
    void SetUpdateFormatSettings(bool Value) { updateFormatSettings_ = Value; }
    bool GetUpdateMetricSettings() const { return updateMetricSettings_; }
    void SetUpdateMetricSettings(bool Value) { updateMetricSettings_ = Value; }
    // The program's stay-on-top windows (but the main form; with it for All) stop staying
    // on top, so that a message box can come in front of them, until as many
    // RestoreTopMosts put them back; the calls nest.
    void NormalizeTopMosts();
    void NormalizeAllTopMosts();
    void RestoreTopMosts();

    // ---- help (HTML pages, platform/ui/HtmlHelp.h) ----
    // A name without a folder is found in the application directory.
    const String& GetHelpFile() const { return helpFile_; }
    void SetHelpFile(const String& Value) { helpFile_ = Value; }
    // The active form's help file when it has one, else the application's.
    String GetCurrentHelpFile() const;
    // Shows CurrentHelpFile for a help command: HELP_CONTEXT and HELP_CONTEXTPOPUP the
    // page of context Data, HELP_CONTENTS and HELP_FINDER the contents; HELP_QUIT has
    // nothing to close and answers true. False without a help file, a viewer or a page,
    // and for the commands whose Data is a text.
    bool HelpCommand(Integer Command, Integer Data);
    bool HelpContext(Integer Context);
    // The page JumpID of CurrentHelpFile (".htm" added when it has no extension).
    bool HelpJump(const String& JumpID);

    // ---- right to left ----
    // The writing direction of forms that follow the application (ParentBiDiMode):
    // bdRightToLeft when the process locale's language is written from right to left.
    // Setting it passes the change to every form.
    TBiDiMode GetBiDiMode() const { return biDiMode_; }
    void SetBiDiMode(TBiDiMode Value);
    // Whether the application lays out (reads) from right to left: only in a locale
    // written so.
    bool UseRightToLeftAlignment() const;
    bool UseRightToLeftReading() const;

    // ---- hints ----
    TColor GetHintColor() const { return hintColor_; }
    void SetHintColor(TColor Value) { hintColor_ = Value; }
    Integer GetHintPause() const { return hintPause_; }
    void SetHintPause(Integer Value) { hintPause_ = Value; }
    Integer GetHintShortPause() const { return hintShortPause_; }
    void SetHintShortPause(Integer Value) { hintShortPause_ = Value; }
    Integer GetHintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(Integer Value) { hintHidePause_ = Value; }
    bool GetShowHint() const { return showHint_; }
    void SetShowHint(bool Value);
    const String& GetHint() const { return hint_; }
    void SetHint(const String& Value);
    // Hides the hint showing now; CancelHint also stops a hint that is on its way.
    void HideHint();
    void CancelHint();
    void ActivateHint(const TPoint& CursorPos);
    THintWindow* GetHintWindow() const { return hintWindow_; }

    TMessageEvent OnMessage;
    TIdleEvent OnIdle;
    TEvent<void(TBasicAction* Action, bool& Handled)> OnActionExecute;
    TEvent<void(TBasicAction* Action, bool& Handled)> OnActionUpdate;
    TExceptionEvent OnException;
    TNotifyEvent OnHint;
    TShowHintEvent OnShowHint;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;

    // ---- internals the platform uses ----
    bool ProcessMessage(TMsg& Msg);
    void Idle(bool wait);
    void ControlDestroyed(TControl* Control);
    // Completes a form or data module the application created (OnCreate); the first
    // form becomes the main form.
    void FormCreated(TComponent* Instance);
    // The innermost modal form, or nullptr.
    TCustomForm* ModalForm() const { return modalForms_.empty() ? nullptr : modalForms_.back(); }

    // Answers other running copies for the main window: its name, whether it is
    // minimised, and showing or raising it (run by the message loop). Run does it; a
    // program that answers before its loop starts calls it itself.
    void PublishWindow();
    // The name other copies find the window by (FindWindow); empty (the default): the
    // title, following it. A program found by a fixed name keeps it whatever its title.
    const String& GetPublishedName() const { return publishedName_; }
    void SetPublishedName(const String& Value);

private:
    friend class TCustomForm;
    void ShowForAnotherCopy(Integer ShowCmd);
    void UpdateIconicState();
    bool IsKeyMsg(TMsg& Msg);
    bool IsHintMsg(TMsg& Msg);
    void HintTimerExpired();
    void StartHintTimer(Integer delay, bool show);
    void StopHintTimer();

    void DoNormalizeTopMosts(bool IncludeMain);

    bool terminated_ = false;
    TBiDiMode biDiMode_ = bdLeftToRight;
    std::unique_ptr<TIcon> icon_;
    bool updateFormatSettings_ = true;
    bool updateMetricSettings_ = true;
    Integer topMostLevel_ = 0;
    std::vector<HWND> topMostList_;
    TForm* mainForm_ = nullptr;
    String title_;
    String exeName_;
    String helpFile_;
    HWND handle_ = nullptr;
    HWND dialogHandle_ = nullptr;
    bool showMainForm_ = true;
    TColor hintColor_ = clInfoBk;
    Integer hintPause_ = 500;
    Integer hintShortPause_ = 50;
    Integer hintHidePause_ = 2500;
    bool showHint_ = true;
    String hint_;
    THintWindow* hintWindow_ = nullptr;
    TControl* hintControl_ = nullptr;
    bool hintActive_ = false;
    Cardinal hintTimer_ = 0;
    bool hintTimerShows_ = false;
    std::vector<TCustomForm*> modalForms_;
    std::vector<HWND> minimizedForms_;   // what Minimize took off the screen, in order
    bool published_ = false;
    String publishedName_;
    // Read by another thread when another copy asks whether the window is minimised.
    std::shared_ptr<std::atomic<bool>> iconic_ = std::make_shared<std::atomic<bool>>(false);
};

extern TApplication* Application;
extern TScreen* Screen;

// True when Str marks VK as its accelerator ("&Yes" for 'Y'; case does not matter).
bool IsAccel(Word VK, const String& Str);
// The first line of a hint ("short|long" hints split at '|'), and the second.
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
// Disables every enabled visible top-level window except Active; returns them for
// EnableTaskWindows.
std::vector<HWND> DisableTaskWindows(HWND Active);
void EnableTaskWindows(const std::vector<HWND>& Windows);

namespace plat {
void StartApplication();
void StopApplication();
// A cursor of the program's resources that a library puts into the screen's cursor table
// at its start-up (Screen->Cursors[Index] := LoadCursor(HInstance, ResourceName)). The
// entry is made again whenever the window system starts anew, as tests make it do;
// unregistering gives the index the default cursor back.
void RegisterScreenCursor(TCursor Index, const String& ResourceName);
void UnregisterScreenCursor(TCursor Index);
// Processes waiting messages and then the idle work once, without waiting.
void RunIdleOnce();
} // namespace plat
