// Menus: menu items (captions with '&' accelerators, '-' separators, check marks, radio
// groups, images, shortcuts, sub-items), pop-up menus shown at a screen point, and the
// main menu of a form. A shown menu is a pop-up window of the platform; while it is open
// it takes the keyboard (arrows, Enter, Esc, accelerators) and the mouse (a press
// outside every open menu closes them). Choosing an item closes the menus and then runs
// the item's Click.
#pragma once

#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <vector>

class TBasicAction;
class TMenu;
class TMenuActionLink;
class TCustomImageList;

TALO_ENUM(TPopupAlignment, paLeft, paRight, paCenter);
TALO_ENUM(TMenuAutoFlag, maAutomatic, maManual, maParent);

// "Ctrl+S", "Shift+F12", "Alt+Enter"...; "" for no shortcut.
String ShortCutToText(TShortCut ShortCut);
// The shortcut a text names (0 when it names none).
TShortCut TextToShortCut(const String& Text);
// The caption without its accelerator marks ("&&" becomes "&").
String StripHotkey(const String& Text);
// The line caption of separators.
inline const char* const cLineCaption = "-";

class TMenuItem : public TComponent {
    TALO_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const String& GetCaption() const { return caption_; }
    void SetCaption(const String& Value);
    bool GetChecked() const { return checked_; }
    // Checking a radio item unchecks the radio items of the same group beside it.
    void SetChecked(bool Value);
    bool GetRadioItem() const { return radioItem_; }
    void SetRadioItem(bool Value) { radioItem_ = Value; }
    Byte GetGroupIndex() const { return groupIndex_; }
    void SetGroupIndex(Byte Value) { groupIndex_ = Value; }
    bool GetAutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool Value) { autoCheck_ = Value; }
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool Value) { enabled_ = Value; }
    bool GetVisible() const { return visible_; }
    void SetVisible(bool Value) { visible_ = Value; }
    bool GetDefault() const { return default_; }
    void SetDefault(bool Value) { default_ = Value; }
    Integer GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(Integer Value) { imageIndex_ = Value; }
    TShortCut GetShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut Value) { shortCut_ = Value; }
    const String& GetHint() const { return hint_; }
    void SetHint(const String& Value) { hint_ = Value; }

    // ---- sub-items ----
    Integer GetCount() const { return Integer(items_.size()); }
    TMenuItem* GetItems(Integer Index) const;
    TMenuItem* operator[](Integer Index) const { return GetItems(Index); }
    void Add(TMenuItem* Item);
    void Insert(Integer Index, TMenuItem* Item);
    void Delete(Integer Index);
    void Remove(TMenuItem* Item);
    // Frees the sub-items.
    void Clear();
    Integer IndexOf(const TMenuItem* Item) const;
    TMenuItem* Find(const String& ACaption) const;
    TMenuItem* GetParent() const { return parent_; }
    Integer GetMenuIndex() const;
    void SetMenuIndex(Integer Value);
    // The menu the item belongs to (through its parents), or nullptr.
    TMenu* GetParentMenu() const;
    bool IsLine() const { return caption_ == cLineCaption; }

    // Runs the item's action: a radio or auto-check item changes its check mark, then
    // OnClick, or without one the item's action.
    virtual void Click();
    TNotifyEvent OnClick;

    // ---- actions ----
    // The command the item shows and runs: caption, check mark, enabled state, hint,
    // image, shortcut and visibility follow the action while the item still shows the
    // action's values, and a click executes it (unless OnClick is assigned).
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);

    bool HasParent() const override { return parent_ != nullptr; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Takes the properties of the action (Sender); with CheckDefaults (an action read
    // from a stream) only those the item still has at their defaults.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);

private:
    friend class TMenu;
    std::unique_ptr<TMenuActionLink> actionLink_;
    String caption_;
    bool checked_ = false;
    bool radioItem_ = false;
    Byte groupIndex_ = 0;
    bool autoCheck_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool default_ = false;
    Integer imageIndex_ = -1;
    TShortCut shortCut_ = 0;
    String hint_;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;     // set on the root item of a menu
};

// The link of a menu item to its action: every property the action carries follows it.
class TMenuActionLink : public TActionLink {
    TALO_CLASS(TMenuActionLink, TActionLink)
public:
    explicit TMenuActionLink(TObject* AClient);
    bool IsCaptionLinked() override;
    bool IsCheckedLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsImageIndexLinked() override;
    bool IsShortCutLinked() override;
    bool IsVisibleLinked() override;
    void SetCaption(const String& Value) override;
    void SetChecked(bool Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetImageIndex(Integer Value) override;
    void SetShortCut(TShortCut Value) override;
    void SetVisible(bool Value) override;

private:
    TMenuItem* client_;
};

class TMenu : public TComponent {
    TALO_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    TMenuItem* GetItems() const { return items_; }
    TCustomImageList* GetImages() const { return images_; }
    void SetImages(TCustomImageList* Value);
    // The item with that shortcut (searching sub-items too), or nullptr.
    TMenuItem* FindItemByShortCut(TShortCut ShortCut) const;
    // Runs the enabled item whose shortcut is the key of the message; true when one ran.
    bool IsShortCut(TWMKey& Message);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuItem* items_;
    TCustomImageList* images_ = nullptr;
};

class TPopupMenu : public TMenu {
    TALO_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    TPopupAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment Value) { alignment_ = Value; }
    bool GetAutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool Value) { autoPopup_ = Value; }
    // The control whose context menu this is while it is shown.
    TComponent* GetPopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* Value);
    TPoint GetPopupPoint() const { return popupPoint_; }
    // Shows the menu at a screen point (X is its left edge, right edge or centre as
    // Alignment says). Returns at once; the menu stays open until an item is chosen, Esc
    // or a press outside closes it.
    virtual void Popup(Integer X, Integer Y);
    // Closes the menu if it is open.
    void CloseMenu();
    bool IsOpen() const;

    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoPopup(TObject* Sender);

private:
    TPopupAlignment alignment_ = paLeft;
    bool autoPopup_ = true;
    TComponent* popupComponent_ = nullptr;
    TPoint popupPoint_;
};

class TMainMenu;

// The bar of a main menu: the captions of the top-level items along the top of the
// form; a click or Alt with an item's accelerator drops the item's sub-items down.
class TMenuBar : public TCustomControl {
    TALO_CLASS(TMenuBar, TCustomControl)
public:
    TMenuBar(TComponent* AOwner, TMainMenu* Menu);
    // The rectangle of a top-level item on the bar (client coordinates).
    TRect ItemRect(Integer Index);
    // Drops the sub-items of a top-level item down below it.
    void DropDown(Integer Index);
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;

private:
    TMainMenu* menu_;
};

// The main menu of a form. A main menu owned by a form shows its bar at the top of the
// form (an alTop TMenuBar) and becomes the form's Menu when the form has none, so its
// shortcuts work while the form has the focus.
class TMainMenu : public TMenu {
    TALO_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    // Opens the sub-items of a top-level item below a screen point.
    void DropDown(Integer Index, Integer X, Integer Y);
    TMenuBar* GetMenuBar() const { return bar_; }
    // Redraws the bar after the items changed.
    void UpdateItems();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuBar* bar_ = nullptr;
};

namespace plat {
// The open menu windows, innermost last (for tests and for the key routing).
std::vector<HWND> OpenMenuWindows();
// The item highlighted in the innermost open menu, or nullptr.
TMenuItem* HighlightedMenuItem();
// Installs the context-menu and menu-shortcut handlers of the controls (at start-up).
void InstallMenuHandlers();
void CloseAllMenus();
} // namespace plat
