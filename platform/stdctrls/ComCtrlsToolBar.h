// Tool bar: a row of flat image buttons (plain, check, grouped check and drop-down
// buttons with a menu), separators, and any other control placed in the row between
// them, laid out in the order they were added: left to right, or right to left in a
// mirrored bar. A wrapping bar starts a new row below whenever the next control would
// reach past its edge (a bar one button wide is a column).
#pragma once

#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"

#include <vector>

class TCustomImageList;
class TPopupMenu;
class TToolBar;

TALO_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider);

class TToolButton : public TGraphicControl {
    TALO_CLASS(TToolButton, TGraphicControl)
public:
    explicit TToolButton(TComponent* AOwner);

    TToolButtonStyle GetStyle() const { return style_; }
    void SetStyle(TToolButtonStyle Value);
    Integer GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(Integer Value);
    // A check button that is pressed.
    bool GetDown() const { return down_; }
    void SetDown(bool Value);
    // Check buttons grouped with their neighbours: pressing one releases the others; the
    // pressed one stays down unless AllowAllUp.
    bool GetGrouped() const { return grouped_; }
    void SetGrouped(bool Value) { grouped_ = Value; }
    bool GetAllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool Value) { allowAllUp_ = Value; }
    // The menu a drop-down button opens from its arrow part (or a press anywhere when the
    // button has no click handler).
    TPopupMenu* GetDropdownMenu() const { return dropdownMenu_; }
    void SetDropdownMenu(TPopupMenu* Value);
    // The place in the bar's row.
    Integer GetIndex() const;
    TToolBar* GetToolBar() const;
    void Click() override;

    // Width of the arrow part of drop-down buttons.
    static constexpr Integer ArrowWidth = 13;

protected:
    // Besides a control's properties the button's image and, as Down, the action's check
    // mark follow the action.
    TClass GetActionLinkClass() const override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DropDown();

    TToolButtonStyle style_ = tbsButton;
    Integer imageIndex_ = -1;
    bool down_ = false;
    bool grouped_ = false;
    bool allowAllUp_ = false;
    bool pressed_ = false;
    bool hot_ = false;
    bool menuPress_ = false;
    TPopupMenu* dropdownMenu_ = nullptr;
};

// The link of a tool button to its action.
class TToolButtonActionLink : public TControlActionLink {
    TALO_CLASS(TToolButtonActionLink, TControlActionLink)
public:
    explicit TToolButtonActionLink(TObject* AClient);
    bool IsCheckedLinked() override;
    bool IsImageIndexLinked() override;
    void SetChecked(bool Value) override;
    void SetImageIndex(Integer Value) override;

private:
    TToolButton* button_;
};

class TToolBar : public TCustomControl {
    TALO_CLASS(TToolBar, TCustomControl)
public:
    explicit TToolBar(TComponent* AOwner);

    TCustomImageList* GetImages() const { return images_; }
    void SetImages(TCustomImageList* Value);
    Integer GetButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(Integer Value);
    Integer GetButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(Integer Value);
    // Buttons show their caption under the image.
    bool GetShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool Value);
    // Controls that do not fit beside the last one go on to a new row.
    bool GetWrapable() const { return wrapable_; }
    void SetWrapable(bool Value);
    // The controls of the row, in order.
    Integer GetButtonCount() const { return Integer(row_.size()); }
    TControl* GetButton(Integer Index) const { return row_[size_t(Index)]; }
    // Places the controls of the row again (after a change of size or visibility).
    void Arrange();
    // The row keeps its order and runs from the other edge of the bar: from the right
    // once flipped (a mirrored window), from the left again when flipped back.
    void FlipChildren(bool AllLevels) override;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Dispatch(TMessage& Message) override;
    void Resize() override;

private:
    friend class TToolButton;
    void ReleaseGroup(TToolButton* Pressed);

    TCustomImageList* images_ = nullptr;
    Integer buttonWidth_ = 23;
    Integer buttonHeight_ = 22;
    bool showCaptions_ = false;
    bool wrapable_ = false;
    bool rightToLeft_ = false;
    std::vector<TControl*> row_;
};
