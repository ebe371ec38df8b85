// Action lists, contained and custom actions, and the action links of controls.
#include "platform/ui/ActnList.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/ui/Forms.h"

#include <algorithm>

// ---- TCustomActionList ------------------------------------------------------------------------

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

// SetActionList(nullptr) erases the action from actions_, which is what ends the loop. Without it
// a surviving action would keep a dangling list pointer and reach into the destroyed vector from
// its own destructor.
TCustomActionList::~TCustomActionList()
{
    // Actions owned elsewhere outlive the list: they leave it.
    while (!actions_.empty()) actions_.back()->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::GetActions(Integer Index) const
{
    if (Index < 0 || Index >= GetActionCount())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return actions_[size_t(Index)];
}

// The result is whatever the handler leaves in handled. A handler that does not set it lets
// TContainedAction::Execute go on to the next candidate.
bool TCustomActionList::ExecuteAction(TBasicAction* Action)
{
    bool handled = false;
    if (OnExecute) OnExecute(Action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action)
{
    bool handled = false;
    if (OnUpdate) OnUpdate(Action, handled);
    return handled;
}

bool TCustomActionList::IsShortCut(TWMKey& Message)
{
    TShortCut sc = ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData));
    // Actions without a shortcut would otherwise match a key that yields none.
    if (sc == scNone) return false;
    // The first match in list order decides. If that action is disabled, Execute returns false and
    // a later action with the same shortcut is not tried.
    for (TContainedAction* a : actions_)
        if (auto* action = dynamic_cast<TCustomAction*>(a); action && action->GetShortCut() == sc)
            return action->Execute();
    return false;
}

// ---- TContainedAction -------------------------------------------------------------------------

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// Leaves the list so that its vector holds no pointer to a destroyed action.
TContainedAction::~TContainedAction() { SetActionList(nullptr); }

// Keeps both sides of the relation in step: the action's pointer and the list's vector. Setting
// the same list again keeps the position, while a move to another list appends at its end.
void TContainedAction::SetActionList(TCustomActionList* Value)
{
    if (actionList_ == Value) return;
    if (actionList_) {
        auto& v = actionList_->actions_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    actionList_ = Value;
    if (actionList_) actionList_->actions_.push_back(this);
}

void TContainedAction::SetParentComponent(TComponent* Value)
{
    auto* list = dynamic_cast<TCustomActionList*>(Value);
    // Null is allowed and detaches the action; only a parent of another type is refused, before
    // anything has changed.
    if (Value && !list) throw EInvalidOperation("An action can only be a child of an action list, not of " + Value->ClassName());
    SetActionList(list);
}

Integer TContainedAction::GetIndex() const
{
    if (!actionList_) return -1;
    auto& v = actionList_->actions_;
    return Integer(std::find(v.begin(), v.end(), this) - v.begin());
}

namespace {

// Sends the action to the active form, which offers it to its controls.
bool SendToActiveForm(UINT msg, TBasicAction* action)
{
    // Screen may be null, and so may the active form. Only a result of exactly 1 counts as
    // handled.
    TCustomForm* form = Screen ? Screen->GetActiveCustomForm() : nullptr;
    return form && form->HandleAllocated() && form->Perform(msg, 0, reinterpret_cast<LPARAM>(action)) == 1;
}

} // namespace

// Candidates are asked in order until one returns true: the list's OnExecute, the application, the
// action's own TBasicAction::Execute, then the active form. A list handler that reports handled
// therefore keeps the action's own handling from running.
bool TContainedAction::Execute()
{
    return (actionList_ && actionList_->ExecuteAction(this)) || (Application && Application->ExecuteAction(this)) ||
           TBasicAction::Execute() || SendToActiveForm(CM_ACTIONEXECUTE, this);
}

bool TContainedAction::Update()
{
    return (actionList_ && actionList_->UpdateAction(this)) || (Application && Application->UpdateAction(this)) ||
           TBasicAction::Update() || SendToActiveForm(CM_ACTIONUPDATE, this);
}

// ---- TCustomAction ----------------------------------------------------------------------------

template <class T, class Follow>
bool TCustomAction::ChangeProperty(T& field, const T& value, Follow follow)
{
    // An unchanged value notifies nobody, and the false result also keeps the setters from calling
    // Change.
    if (field == value) return false;
    // The clients compare what they show with the old value: they follow it first.
    // Copied: a client may drop its link while it follows.
    std::vector<TBasicActionLink*> links = Clients();
    for (TBasicActionLink* l : links)
        if (auto* link = dynamic_cast<TActionLink*>(l)) (link->*follow)(value);
    // Must come after the loop. When a caption goes from "Open" to "Load", a control showing
    // "Open" still equals the action's caption and follows; had the field been stored first, the
    // control would look unlinked and keep "Open".
    field = value;
    return true;
}

void TCustomAction::SetCaption(const String& Value)
{
    if (ChangeProperty(caption_, Value, &TActionLink::SetCaption)) Change();
}

// The action's own check is stored before the others in the group are cleared, and Change runs
// last, when the group has settled.
void TCustomAction::SetChecked(bool Value)
{
    if (!ChangeProperty(checked_, Value, &TActionLink::SetChecked)) return;
    if (Value) UncheckGroup();
    Change();
}

void TCustomAction::UncheckGroup()
{
    TCustomActionList* list = GetActionList();
    // A group index of zero or less means no group, and a group does not reach beyond its own
    // list.
    if (groupIndex_ <= 0 || !list) return;
    for (Integer i = 0; i < list->GetActionCount(); ++i) {
        auto* other = dynamic_cast<TCustomAction*>(list->GetActions(i));
        // Goes through the setter so that the other action's clients follow and its Change runs.
        // Setting false does not call UncheckGroup, so this cannot recurse further.
        if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
    }
}

void TCustomAction::SetEnabled(bool Value)
{
    if (ChangeProperty(enabled_, Value, &TActionLink::SetEnabled)) Change();
}

void TCustomAction::SetHint(const String& Value)
{
    if (ChangeProperty(hint_, Value, &TActionLink::SetHint)) Change();
}

void TCustomAction::SetImageIndex(Integer Value)
{
    if (ChangeProperty(imageIndex_, Value, &TActionLink::SetImageIndex)) Change();
}

void TCustomAction::SetShortCut(TShortCut Value)
{
    if (ChangeProperty(shortCut_, Value, &TActionLink::SetShortCut)) Change();
}

void TCustomAction::SetVisible(bool Value)
{
    if (ChangeProperty(visible_, Value, &TActionLink::SetVisible)) Change();
}

void TCustomAction::SetGroupIndex(Integer Value)
{
    if (groupIndex_ == Value) return;
    groupIndex_ = Value;
    // A checked action joining a group takes the check from the others.
    if (checked_) UncheckGroup();
}

// Update runs first because its handlers may change enabled_, which the next line tests. A
// disabled action neither toggles nor reaches any execute handler.
bool TCustomAction::Execute()
{
    Update();
    if (!enabled_) return false;
    // A checked action in a group stays checked, so a group of radio-like actions cannot be
    // emptied by clicking: with group 2 and checked the condition is false. With group 0 the check
    // toggles each time. Handlers run afterwards and see the new check.
    if (autoCheck_ && (!checked_ || groupIndex_ == 0)) SetChecked(!checked_);
    return TContainedAction::Execute();
}

// ---- links --------------------------------------------------------------------------------------

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(GetAction()); }

// In the base link a property counts as linked whenever the action is a TCustomAction;
// TControlActionLink narrows this for caption, enabled, hint and visible.
bool TActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }

TControlActionLink::TControlActionLink(TObject* AClient)
    : TActionLink(AClient), client_(dynamic_cast<TControl*>(AClient))
{
    // The other methods use client_ without a null check and rely on this.
    if (!client_) throw EInvalidOperation("A control action link needs a control as its client");
}

// A control follows only while it shows the same value as the action. If its caption was set to
// "Go" while the action says "Run", later changes of the action leave it alone until the two match
// again. The base test comes first because it guarantees that CustomAction() is not null.
bool TControlActionLink::IsCaptionLinked()
{
    return TActionLink::IsCaptionLinked() && client_->GetCaption() == CustomAction()->GetCaption();
}

// With only two values a link is easily regained. A control disabled by hand under an enabled
// action ignores the action being disabled, but then both are false, so it follows when the action
// is enabled again.
bool TControlActionLink::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && client_->GetEnabled() == CustomAction()->GetEnabled();
}

bool TControlActionLink::IsHintLinked()
{
    return TActionLink::IsHintLinked() && client_->GetHint() == CustomAction()->GetHint();
}

bool TControlActionLink::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && client_->GetVisible() == CustomAction()->GetVisible();
}

// Relies on being called while the action still holds its old value, as ChangeProperty does; the
// same holds for the three setters below.
void TControlActionLink::SetCaption(const String& Value)
{
    if (IsCaptionLinked()) client_->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked()) client_->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value)
{
    if (IsHintLinked()) client_->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked()) client_->SetVisible(Value);
}
