// Dialog pages: forms a report shows before it runs, and the report objects that put
// controls on them.
#pragma once

#include "platform/ui/Forms.h"
#include "report/rptPages.h"

// The window of a dialog page. On its own it refuses to close; the page that shows it
// lets it close. It asks for the arrow and Tab keys itself.
class TrptDialogForm : public TForm {
    TALO_CLASS(TrptDialogForm, TForm)
public:
    // AOwner is only looked at: the window has no owner (its page frees it). An owner
    // whose Tag is 318 (a page of a thread-safe report) makes the window skip its stored
    // layout (caption, size, font, key preview); the page then sets what it needs.
    explicit TrptDialogForm(TComponent* AOwner);

    bool GetSkipLayout() const { return skipLayout_; }
    void Dispatch(TMessage& Message) override;

    // After the user has finished moving or sizing the window.
    TNotifyEvent OnMovedOrSized;

private:
    void ReadLayout();
    void RefuseClose(TObject* Sender, bool& CanClose);

    bool skipLayout_;
};

class TrptDialogPage : public TrptPage {
    TALO_CLASS(TrptDialogPage, TrptPage)
public:
    explicit TrptDialogPage(TComponent* AOwner);
    ~TrptDialogPage() override;
    String TypeCaption() override;

    TrptDialogForm* GetForm() const { return form_; }
    // Only stored; the window takes it when the page is shown.
    TFormBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value) { borderStyle_ = Value; }
    String GetCaption() const { return form_->GetCaption(); }
    void SetCaption(const String& Value) { form_->SetCaption(Value); }
    TColor GetColor() const { return form_->GetColor(); }
    void SetColor(TColor Value) { form_->SetColor(Value); }
    TPosition GetPosition() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    TWindowState GetWindowState() const { return windowState_; }
    void SetWindowState(TWindowState Value) { windowState_ = Value; }
    TModalResult GetModalResult() const { return form_->GetModalResult(); }
    void SetModalResult(TModalResult Value) { form_->SetModalResult(Value); }
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;

    // Readies the window for showing: hidden, with the page's position and window state,
    // its events routed to the page's script procedures. Those fire during a run, and
    // also after it when the report keeps its forms (DestroyForms off).
    void InitForm();
    // Shows the window modally with the page's border; its modal result. The window
    // stays on top of others afterwards, also when the show fails.
    TModalResult ShowModal();
    // The page's bounds := the window's.
    void SyncBounds();
    // The window's events (and those of its controls) run their script procedures also
    // outside a run: the report keeps its forms after one.
    bool GetForceEvents() const { return forceEvents_; }

    // Script procedures run for the window's events (empty: none). The close query gets
    // (Sender, var CanClose), the key events (Sender, var Key, Shift) with the key as a
    // number, the key press (Sender, var Key) with the key as a one-character text; the
    // others get Sender.
    String OnActivate;
    String OnClick;
    String OnCloseQuery;
    String OnDeactivate;
    String OnHide;
    String OnKeyDown;
    String OnKeyPress;
    String OnKeyUp;
    String OnResize;
    String OnShow;

protected:
    // The window's font follows the page's.
    void FontChanged(TObject* Sender) override;

private:
    void Fire(const String& Procedure, TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClick(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDeactivate(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void FormMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    void FormResize(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormMovedOrSized(TObject* Sender);
    void KeyEvent(const String& Procedure, TObject* Sender, Word& Key, TShiftState Shift);

    TrptDialogForm* form_ = nullptr;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poScreenCenter;
    TWindowState windowState_ = wsNormal;
    bool forceEvents_ = false;
};

// A control of a dialog page: a report object wrapping a platform control, whose bounds,
// visibility, font, caption, colour, enabled state and hint are the control's.
class TrptDialogControl : public TrptReportComponent {
    TALO_CLASS(TrptDialogControl, TrptReportComponent)
public:
    explicit TrptDialogControl(TComponent* AOwner) : TrptReportComponent(AOwner) {}
    // The objects on this one first, then the wrapped control.
    ~TrptDialogControl() override;

    TControl* GetControl() const { return control_; }
    String GetCaption() const;
    void SetCaption(const String& Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetEnabled() const;
    void SetEnabled(bool Value);
    String GetHint() const;
    void SetHint(const String& Value);
    bool GetShowHint() const;
    void SetShowHint(bool Value);
    // A caption that showed the old name shows the new one (not while the object is
    // read from a file).
    void SetName(const String& NewName) override;
    // The control goes onto the control of a parent dialog control, the window of a
    // parent dialog page, or else the hidden parent form.
    void SetParent(TrptComponent* AParent) override;
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;
    void SetVisible(bool Value) override;
    void SetParentFont(bool Value) override;
    // The control as it looks, at the object's place on the canvas (the designer's view;
    // scales and offsets do not apply).
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

    // Called by the dialog page, with the page as Sender, each time its window is
    // activated; derived controls set it.
    TNotifyEvent OnPageActivate;

    // Script procedures for the control's events (empty: none), stored with the report
    // and edited in the designer. The wrapped control's events run them while the report
    // runs (and after a run, as the page's own).
    String OnClick;
    String OnDblClick;
    String OnEnter;
    String OnExit;
    String OnKeyDown;
    String OnKeyPress;
    String OnKeyUp;
    String OnMouseDown;
    String OnMouseMove;
    String OnMouseUp;

protected:
    // Derived classes create their control and hand it over here (owned from then on).
    void SetControl(TControl* AControl);
    void FontChanged(TObject* Sender) override;
    // Generated names leave out "Trpt" and "Control": TrptButtonControl gives Button1.
    const char* NameStemSuffix() const override { return "Control"; }

private:
    void PlaceControl();
    void WireEvents();
    void Fire(const String& Procedure);
    void ControlClick(TObject* Sender);
    void ControlDblClick(TObject* Sender);
    void ControlEnter(TObject* Sender);
    void ControlExit(TObject* Sender);
    void ControlKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void ControlKeyPress(TObject* Sender, char& Key);
    void ControlKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void ControlMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    void ControlMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void MouseEvent(const String& Procedure, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool EventsForced();

    TControl* control_ = nullptr;
};

// The hidden window on which the controls of dialog objects outside any dialog page
// live. One per process: made at the library's start-up, with its window, freed at its
// shut-down. WM_USER + 1 makes the window of the control WParam carries (by HandleOf),
// WM_USER + 2 destroys it.
class TParentForm : public TForm {
    TALO_CLASS(TParentForm, TForm)
public:
    explicit TParentForm(TComponent*);
    void Dispatch(TMessage& Message) override;
};

TParentForm* DialogParentForm();

// Publishes the members of the dialog classes (start-up of the library).
void PublishDialogs();

namespace plat {
// Detaches the controls still on the hidden parent form (their dialog objects own them)
// and frees it (shut-down).
void FreeDialogParentForm();
} // namespace plat
