// The framework's actions and the links that tie controls to them. TContainedAction is
// an action that may belong to an action list; TCustomAction/TAction carry what the
// controls linked to them show (caption, checked, enabled, hint, image, shortcut,
// visible) and run for them when clicked. THintAction carries the application's hint to
// the controls that show it. TActionLink, TControlActionLink and TWinControlActionLink
// keep a control in step with its action: a property follows the action for as long as
// the control still shows the action's value.
#pragma once

#include "platform/rtti/Actions.h"
#include "platform/ui/Controls.h"

#include <vector>

class TContainedAction;

using TActionEvent = TEvent<void(TBasicAction* Action, bool& Handled)>;

class TCustomActionList : public TComponent {
    TALO_CLASS(TCustomActionList, TComponent)
public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;
    Integer GetActionCount() const { return Integer(actions_.size()); }
    // EListError "List index out of bounds (%d)" outside 0..ActionCount-1.
    TContainedAction* GetActions(Integer Index) const;
    // The list's own handlers see its actions first; true when they handled the action.
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);
    // Runs the action whose shortcut the key is; true when it ran (a disabled action lets
    // the key go on).
    virtual bool IsShortCut(TWMKey& Message);

    TActionEvent OnExecute;
    TActionEvent OnUpdate;

private:
    friend class TContainedAction;
    std::vector<TContainedAction*> actions_;
};

class TActionList : public TCustomActionList {
    TALO_CLASS(TActionList, TCustomActionList)
public:
    explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

class TContainedAction : public TBasicAction {
    TALO_CLASS(TContainedAction, TBasicAction)
public:
    explicit TContainedAction(TComponent* AOwner);
    ~TContainedAction() override;
    TCustomActionList* GetActionList() const { return actionList_; }
    void SetActionList(TCustomActionList* Value);
    const String& GetCategory() const { return category_; }
    void SetCategory(const String& Value) { category_ = Value; }
    // The place in the action list (-1 without one).
    Integer GetIndex() const;
    // In a stream an action is a child of its action list.
    bool HasParent() const override { return actionList_ != nullptr; }
    TComponent* GetParentComponent() const override { return actionList_; }
    // Asks, in turn, the action list's OnExecute, the application's OnActionExecute,
    // OnExecute, and the controls of the active form (the active control first) whether
    // one of them runs the action.
    bool Execute() override;
    // The same with OnUpdate, OnActionUpdate and the controls' UpdateAction.
    bool Update() override;

protected:
    // Read as a child of an action list, the action joins it.
    void SetParentComponent(TComponent* Value) override;

private:
    TCustomActionList* actionList_ = nullptr;
    String category_;
};

class TCustomAction : public TContainedAction {
    TALO_CLASS(TCustomAction, TContainedAction)
public:
    explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

    const String& GetCaption() const { return caption_; }
    void SetCaption(const String& Value);
    bool GetChecked() const { return checked_; }
    // Checking an action of a group (GroupIndex > 0) unchecks the others of its group in
    // the same action list.
    void SetChecked(bool Value);
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool Value);
    const String& GetHint() const { return hint_; }
    void SetHint(const String& Value);
    Integer GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(Integer Value);
    TShortCut GetShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut Value);
    bool GetVisible() const { return visible_; }
    void SetVisible(bool Value);
    bool GetAutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool Value) { autoCheck_ = Value; }
    Integer GetGroupIndex() const { return groupIndex_; }
    void SetGroupIndex(Integer Value);

    // Brings the action up to date first; a disabled action runs nothing. AutoCheck
    // turns Checked over before the action runs (a checked action of a group stays so).
    bool Execute() override;

private:
    // Stores a new value of a property, the linked clients following it (through the
    // link's setter, follow); false when the value is the same.
    template <class T, class Follow>
    bool ChangeProperty(T& field, const T& value, Follow follow);
    // Unchecks the other actions of this one's group in its action list.
    void UncheckGroup();

    String caption_;
    bool checked_ = false;
    bool enabled_ = true;
    String hint_;
    Integer imageIndex_ = -1;
    TShortCut shortCut_ = 0;
    bool visible_ = true;
    bool autoCheck_ = false;
    Integer groupIndex_ = 0;
};

class TAction : public TCustomAction {
    TALO_CLASS(TAction, TCustomAction)
public:
    explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// The application's hint on its way to the controls that show it (a status bar that
// shows hints takes it).
class TCustomHintAction : public TCustomAction {
    TALO_CLASS(TCustomHintAction, TCustomAction)
public:
    explicit TCustomHintAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

class THintAction : public TCustomHintAction {
    TALO_CLASS(THintAction, TCustomHintAction)
public:
    explicit THintAction(TComponent* AOwner) : TCustomHintAction(AOwner) {}
};

// A link whose action may carry a control's properties. A property counts as linked
// when the action is a TCustomAction (and, in the links of clients, when the client
// still shows the action's value); the setters bring linked properties to new values.
class TActionLink : public TBasicActionLink {
    TALO_CLASS(TActionLink, TBasicActionLink)
public:
    explicit TActionLink(TObject* AClient) : TBasicActionLink(AClient) {}
    virtual bool IsCaptionLinked();
    virtual bool IsCheckedLinked();
    virtual bool IsEnabledLinked();
    virtual bool IsHintLinked();
    virtual bool IsImageIndexLinked();
    virtual bool IsShortCutLinked();
    virtual bool IsVisibleLinked();
    virtual void SetCaption(const String&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetHint(const String&) {}
    virtual void SetImageIndex(Integer) {}
    virtual void SetShortCut(TShortCut) {}
    virtual void SetVisible(bool) {}

protected:
    // The action as a TCustomAction (null for other actions).
    TCustomAction* CustomAction() const;
};

// The link of a control: caption, enabled, hint and visible follow the action.
class TControlActionLink : public TActionLink {
    TALO_CLASS(TControlActionLink, TActionLink)
public:
    explicit TControlActionLink(TObject* AClient);
    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsVisibleLinked() override;
    void SetCaption(const String& Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetVisible(bool Value) override;

protected:
    TControl* Client() const { return client_; }

private:
    TControl* client_;
};

class TWinControlActionLink : public TControlActionLink {
    TALO_CLASS(TWinControlActionLink, TControlActionLink)
public:
    explicit TWinControlActionLink(TObject* AClient) : TControlActionLink(AClient) {}
};
