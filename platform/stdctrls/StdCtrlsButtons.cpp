// Push buttons, check boxes and radio buttons.
#include "platform/stdctrls/StdCtrls.h"

// ---- TButtonControl ----------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TButtonControl::CreateParams(TCreateParams& Params)
{
    // The inherited call fills Params first and the button styles are or-ed in after it.
    // Descendants follow the same order, calling this version before adding their own BS_ type.
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, "BUTTON");
    if (wordWrap_) Params.Style |= BS_MULTILINE;
}

// Compares two truths, so right-to-left alignment swaps the side. taLeftJustify in a left-to-right
// control gives true != false and yields BS_LEFTTEXT; in a right-to-left control it gives true !=
// true and yields 0.
DWORD TButtonControl::LeftTextStyle(TAlignment Alignment) const
{
    return (Alignment == taLeftJustify) != UseRightToLeftAlignment() ? DWORD(BS_LEFTTEXT) : 0;
}

void TButtonControl::Dispatch(TMessage& Message)
{
    TWinControl::Dispatch(Message);
    // The side of the box is a style of the window.
    if (Message.Msg == CM_BIDIMODECHANGED && HandleAllocated()) RecreateWnd();
}

// BS_MULTILINE is chosen in CreateParams, so a change needs a new window; an equal value returns
// early and spares the rebuild.
void TButtonControl::SetWordWrap(bool Value)
{
    if (wordWrap_ == Value) return;
    wordWrap_ = Value;
    RecreateWnd();
}

TClass TButtonControl::GetActionLinkClass() const { return TButtonActionLink::StaticClass(); }

// With CheckDefaults set, a control that is already checked keeps its state; otherwise the
// action's state is copied, without raising a click.
void TButtonControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TWinControl::ActionChange(Sender, CheckDefaults);
    if (auto* action = dynamic_cast<TCustomAction*>(Sender))
        if (!CheckDefaults || !GetChecked()) SetCheckedQuietly(action->GetChecked());
}

// Changes the checked state with clicksDisabled_ raised, which SetState and SetChecked test before
// calling Click. The former value is put back, not simply false, so nested calls stay quiet, and
// an exception restores it too.
void TButtonControl::SetCheckedQuietly(bool Value)
{
    bool was = clicksDisabled_;
    clicksDisabled_ = true;
    try {
        SetChecked(Value);
    } catch (...) {
        clicksDisabled_ = was;
        throw;
    }
    clicksDisabled_ = was;
}

TButtonActionLink::TButtonActionLink(TObject* AClient)
    : TWinControlActionLink(AClient), client_(dynamic_cast<TButtonControl*>(AClient))
{
    // Rejecting other clients here lets the methods below use client_ without a null test.
    if (!client_) throw EInvalidOperation("A button action link needs a button control as its client");
}

// The link holds while control and action agree. Once the control's state differs from the
// action's, SetChecked below leaves the control alone.
bool TButtonActionLink::IsCheckedLinked()
{
    return TWinControlActionLink::IsCheckedLinked() && client_->GetChecked() == CustomAction()->GetChecked();
}

void TButtonActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked()) client_->SetCheckedQuietly(Value);
}

// ---- TCustomButton ---------------------------------------------------------------------------

TCustomButton::TCustomButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TCustomButton::CreateParams(TCreateParams& Params)
{
    TButtonControl::CreateParams(Params);
    Params.Style |= default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TCustomButton::CreateWnd()
{
    TButtonControl::CreateWnd();
    // The new window took its style from default_, so active_ must start equal to it; a stale
    // value would make CM_FOCUSCHANGED skip a needed style change.
    active_ = default_;
}

void TCustomButton::SetButtonStyle(bool ADefault)
{
    if (!HandleAllocated()) return;
    DWORD style = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Compares just the type bits, as the style word also carries unrelated flags, and sends
    // nothing when the type already fits, which avoids a needless redraw.
    if ((GetWindowLong(GetHandle(), GWL_STYLE) & BS_TYPEMASK) != style) SendMessage(GetHandle(), BM_SETSTYLE, style, 1);
}

void TCustomButton::SetDefault(bool Value)
{
    // Without a window this is all that happens, and CreateWnd later copies the value to active_.
    // While another button has the focus, the new value takes effect at the next CM_FOCUSCHANGED.
    default_ = Value;
    if (HandleAllocated()) {
        TCustomForm* form = GetParentForm(this);
        // A default button is the active one unless another button has the focus.
        TWinControl* focused = form ? form->GetActiveControl() : nullptr;
        if (!focused || !dynamic_cast<TCustomButton*>(focused)) {
            active_ = Value;
            SetButtonStyle(Value);
        }
    }
}

void TCustomButton::Click()
{
    // Set before the inherited Click, so that code run by the click can still change the form's
    // modal result.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TCustomButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        if (MessageAs<TWMCommand>(Message).NotifyCode == BN_CLICKED) Click();
        return;
    case CM_DIALOGKEY: {
        auto& key = MessageAs<TCMDialogKey>(Message);
        bool hit = (key.CharCode == VK_RETURN && active_) || (key.CharCode == VK_ESCAPE && cancel_);
        // Enter or Escape counts without Shift, Ctrl or Alt; other combinations go on to the
        // inherited handling. Result 1 reports the key as used.
        if (hit && KeyDataToShiftState(key.KeyData).Empty() && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        return;
    }
    case CM_DIALOGCHAR:
        if (plat::IsAccelerator(Word(Message.WParam), GetText()) && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        return;
    // If OK is the default and Cancel gets the focus, Cancel becomes active and OK inactive. When
    // the focus moves on to an edit field, Cancel falls back to its default_ of false and OK
    // becomes active again.
    case CM_FOCUSCHANGED: {
        TWinControl* sender = MessageAs<TCMFocusChanged>(Message).Sender;
        // The focused button is the one Enter clicks; with no button focused, the default.
        bool active = dynamic_cast<TCustomButton*>(sender) ? sender == this : default_;
        if (active != active_) {
            active_ = active;
            SetButtonStyle(active);
        }
        TButtonControl::Dispatch(Message);
        return;
    }
    default:
        TButtonControl::Dispatch(Message);
    }
}

// ---- TCustomCheckBox -------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

void TCustomCheckBox::CreateParams(TCreateParams& Params)
{
    TButtonControl::CreateParams(Params);
    // BS_3STATE, unlike BS_AUTO3STATE, does not change its own mark on a click. Toggle decides the
    // next state and SetState sends it to the window.
    Params.Style |= BS_3STATE;
    Params.Style |= LeftTextStyle(alignment_);
}

void TCustomCheckBox::CreateWnd()
{
    TButtonControl::CreateWnd();
    // The enum value is sent as it is, so TCheckBoxState must keep the numbers of BST_UNCHECKED 0,
    // BST_CHECKED 1 and BST_INDETERMINATE 2.
    SendMessage(GetHandle(), BM_SETCHECK, WPARAM(state_), 0);
}

// Stores the state before Click, so handlers read the new one. A change made by code clicks as
// well, unless clicksDisabled_ is set.
void TCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (state_ == Value) return;
    state_ = Value;
    if (HandleAllocated()) SendMessage(GetHandle(), BM_SETCHECK, WPARAM(Value), 0);
    if (!clicksDisabled_) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment Value)
{
    if (alignment_ == Value) return;
    alignment_ = Value;
    RecreateWnd();
}

// With allowGrayed_ the cycle is unchecked, grayed, checked, unchecked. Without it the box
// alternates between two states, and a gray state set by code goes to checked.
void TCustomCheckBox::Toggle()
{
    switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCustomCheckBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        if (MessageAs<TWMCommand>(Message).NotifyCode == BN_CLICKED) Toggle();
        return;
    case CM_DIALOGCHAR:
        if (plat::IsAccelerator(Word(Message.WParam), GetText()) && CanFocus()) {
            SetFocus();
            // The focus may not have arrived, for instance when the control being left refuses,
            // and then the box keeps its state. The key still counts as used.
            if (Focused()) Toggle();
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        return;
    default:
        TButtonControl::Dispatch(Message);
    }
}

// ---- TRadioButton ----------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::CreateParams(TCreateParams& Params)
{
    TButtonControl::CreateParams(Params);
    // This style does not check itself or clear its neighbours; SetChecked does both.
    Params.Style |= BS_RADIOBUTTON;
    Params.Style |= LeftTextStyle(alignment_);
}

void TRadioButton::CreateWnd()
{
    TButtonControl::CreateWnd();
    SendMessage(GetHandle(), BM_SETCHECK, checked_, 0);
}

void TRadioButton::SetAlignment(TAlignment Value)
{
    if (alignment_ == Value) return;
    alignment_ = Value;
    RecreateWnd();
}

// Keeps one button checked among the radio buttons of a parent. The recursion ends after one
// level, since a call with false skips the loop. Click comes last, so a handler finds the siblings
// already cleared, and the cleared ones raise no click.
void TRadioButton::SetChecked(bool Value)
{
    if (checked_ == Value) return;
    checked_ = Value;
    // The tab stop follows the check, so Tab reaches the group at its checked button.
    SetTabStop(Value);
    if (HandleAllocated()) SendMessage(GetHandle(), BM_SETCHECK, Value, 0);
    if (Value) {
        if (TWinControl* parent = GetParent())
            for (Integer i = 0; i < parent->GetControlCount(); ++i)
                if (auto* other = dynamic_cast<TRadioButton*>(parent->GetControls(i)); other && other != this)
                    other->SetChecked(false);
        if (!clicksDisabled_) Click();
    }
}

void TRadioButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND: {
        Word code = MessageAs<TWMCommand>(Message).NotifyCode;
        if (code == BN_CLICKED) SetChecked(true);
        else if (code == BN_DOUBLECLICKED) DblClick();
        return;
    }
    case CM_DIALOGCHAR:
        if (plat::IsAccelerator(Word(Message.WParam), GetText()) && CanFocus()) {
            SetFocus();
            if (Focused()) SetChecked(true);
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        return;
    // GetKeyState is negative while the left button is down. Entry by mouse therefore leaves the
    // check to the BN_CLICKED that follows.
    case CM_ENTER:
        // Tabbing onto a radio button checks it, as arrows between its siblings do.
        if (GetKeyState(VK_LBUTTON) >= 0 && !checked_) SetChecked(true);
        TButtonControl::Dispatch(Message);
        return;
    default:
        TButtonControl::Dispatch(Message);
    }
}
