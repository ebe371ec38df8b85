// The base of actions and of the links that tie a client (a control, a menu item, a data
// link) to one. An action is one command the program offers in several places: it runs
// its OnExecute for whichever client executes it, and OnUpdate brings its state (enabled,
// checked ...) up to date. Actions that work on a target (the focused edit, a dataset)
// say which targets they handle, and the clients they are sent to run them there.
#pragma once

#include "platform/rtti/Component.h"
#include "platform/rtti/Event.h"

#include <vector>

class TBasicActionLink;

class TBasicAction : public TComponent {
    TALO_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;

    // Runs the action: OnExecute when assigned. True when something handled it.
    virtual bool Execute();
    // Brings the action's state up to date: OnUpdate when assigned. True when handled.
    virtual bool Update();
    // Actions that work on a target answer for the targets they handle, and run there.
    virtual bool HandlesTarget(TObject* Target);
    virtual void ExecuteTarget(TObject* Target);
    virtual void UpdateTarget(TObject* Target);

    // The client executing the action through its link, while it does (else null).
    TComponent* GetActionComponent() const { return actionComponent_; }
    void SetActionComponent(TComponent* Value) { actionComponent_ = Value; }

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;
    // A property of the action changed.
    TNotifyEvent OnChange;

protected:
    friend class TBasicActionLink;
    // Fires OnChange.
    virtual void Change();
    // The links of the clients, which the action's setters bring up to date.
    const std::vector<TBasicActionLink*>& Clients() const { return clients_; }

private:
    std::vector<TBasicActionLink*> clients_;
    TComponent* actionComponent_ = nullptr;
};

// The tie between a client and an action; made by the client (AClient) when an action is
// assigned to it, freed with it.
class TBasicActionLink : public TObject {
    TALO_CLASS(TBasicActionLink, TObject)
public:
    using TCreateArg = TObject;
    explicit TBasicActionLink(TObject* AClient);
    ~TBasicActionLink() override;

    TBasicAction* GetAction() const { return action_; }
    virtual void SetAction(TBasicAction* Value);
    // Executes the action on behalf of AComponent (its ActionComponent meanwhile).
    virtual bool Execute(TComponent* AComponent = nullptr);
    virtual bool Update();

private:
    friend class TBasicAction;
    TBasicAction* action_ = nullptr;
};
