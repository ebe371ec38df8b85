/*
 * Runs a command through its handlers and keeps the two-way tie between an action and its links. A
 * link points at its action and the action lists that link in clients_; SetAction changes both
 * sides together. Each destructor undoes its own side, so either may go first without leaving a
 * dangling pointer behind.
 */
#include "platform/rtti/Actions.h"

#include <algorithm>

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction()
{
    // The clients stay; their links no longer point here.
    for (TBasicActionLink* link : clients_) link->action_ = nullptr;
}

bool TBasicAction::Execute()
{
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::ExecuteTarget(TObject*) {}
void TBasicAction::UpdateTarget(TObject*) {}

void TBasicAction::Change()
{
    if (OnChange) OnChange(this);
}

TBasicActionLink::TBasicActionLink(TObject*) {}

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

void TBasicActionLink::SetAction(TBasicAction* Value)
{
    if (action_ == Value) return;
    if (action_) {
        auto& v = action_->clients_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    // The old action's list has dropped this link by now, so a link is listed by one action at
    // most.
    action_ = Value;
    if (action_) action_->clients_.push_back(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent)
{
    if (!action_) return false;
    TBasicAction* action = action_;
    action->SetActionComponent(AComponent);
    struct Reset {
        // The action (or this link with its client) may be gone once it ran: a handler
        // may free them.
        Cardinal handle;
        ~Reset()
        {
            // Runs as Execute returns, also when the handler throws. The action is looked up again
            // by handle because the raw pointer may be stale.
            if (auto* a = static_cast<TBasicAction*>(ObjectOf(handle))) a->SetActionComponent(nullptr);
        }
    } reset{HandleOf(action)};
    return action->Execute();
}

bool TBasicActionLink::Update() { return action_ && action_->Update(); }
