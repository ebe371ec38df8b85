// The list box of the forms. TUiCustomListBox, on the framework's list box, searches the
// items as the user types, shows items that begin with a prefix as group header bands,
// indents owner-drawn items, shows the full text of an item too wide for the box in a hint,
// computes its horizontal scroll extent from the items, can take Enter as Tab, and has the
// flat frame and state colours of the edits. TUiListBox publishes it.
#pragma once

#include "controls/UiFieldLook.h"
#include "platform/stdctrls/StdCtrls.h"

#include <memory>

class TTimer;
class THintWindow;

class TUiCustomListBox : public TCustomListBox {
    TALO_CLASS(TUiCustomListBox, TCustomListBox)
public:
    explicit TUiCustomListBox(TComponent* AOwner);
    ~TUiCustomListBox() override;

    void Dispatch(TMessage& Message) override;

    bool GetIncrementalSearch() const { return FIncrementalSearch; }
    void SetIncrementalSearch(bool Value) { FIncrementalSearch = Value; }
    bool GetBeepOnInvalidKey() const { return FBeepOnInvalidKey; }
    void SetBeepOnInvalidKey(bool Value) { FBeepOnInvalidKey = Value; }
    // Enter moves the focus on like Tab (while the list searches as the user types).
    bool GetTabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
    // The characters typed so far, reset after a pause of 1500 ms.
    const String& GetSearchText() const { return FSearchText; }

    // Items that begin with GroupPrefix are group headers, drawn as bands; switching it on
    // makes the list owner-drawn with a fixed item height.
    bool GetShowGroups() const { return FShowGroups; }
    virtual void SetShowGroups(bool Value);
    const String& GetGroupPrefix() const { return FGroupPrefix; }
    virtual void SetGroupPrefix(const String& Value);
    TColor GetGroupColor() const { return FGroupColor; }
    virtual void SetGroupColor(TColor Value);
    TFont* GetGroupFont() const { return FGroupFont.get(); }
    virtual void SetGroupFont(TFont* Value);
    bool GetGroupFontChanged() const { return FGroupFontChanged; }
    bool GetUseGradients() const { return FUseGradients; }
    virtual void SetUseGradients(bool Value);
    Integer GetOwnerDrawIndent() const { return FOwnerDrawIndent; }
    virtual void SetOwnerDrawIndent(Integer Value);
    bool GetShowItemHints() const { return FShowItemHints; }
    void SetShowItemHints(bool Value) { FShowItemHints = Value; }
    // A horizontal scroll bar whose extent follows the widest item.
    bool GetHorzScrollBar() const { return FHorzScrollBar; }
    virtual void SetHorzScrollBar(bool Value);
    Word GetHorzExtent() const { return FHorzExtent; }
    virtual void SetHorzExtent(Word Value);

    TColor GetDisabledColor() const { return FLook.DisabledColor; }
    virtual void SetDisabledColor(TColor Value);
    TColor GetFocusColor() const { return FLook.FocusColor; }
    virtual void SetFocusColor(TColor Value);
    bool GetFrameVisible() const { return FLook.FrameVisible; }
    virtual void SetFrameVisible(bool Value);
    TFrameStyle GetFrameStyle() const { return FLook.FrameStyle; }
    virtual void SetFrameStyle(TFrameStyle Value);
    TColor GetFrameColor() const { return FLook.FrameColor; }
    virtual void SetFrameColor(TColor Value);
    bool GetFrameHotTrack() const { return FLook.FrameHotTrack; }
    virtual void SetFrameHotTrack(bool Value);
    TFrameStyle GetFrameHotStyle() const { return FLook.FrameHotStyle; }
    virtual void SetFrameHotStyle(TFrameStyle Value);
    TColor GetFrameHotColor() const { return FLook.FrameHotColor; }
    virtual void SetFrameHotColor(TColor Value);
    TSides GetFrameSides() const { return FLook.FrameSides; }
    virtual void SetFrameSides(TSides Value);
    TFramingPreference GetFramingPreference() const { return FLook.FramingPreference; }
    virtual void SetFramingPreference(TFramingPreference Value);
    TUiFrameController* GetFrameController() const { return FLook.FrameController; }
    virtual void SetFrameController(TUiFrameController* Value);
    TUiFrameControllerNotifications GetFrameControllerNotifications() const { return FLook.FrameControllerNotifications; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications Value)
    {
        FLook.FrameControllerNotifications = Value;
    }
    bool GetMouseOver() const { return FLook.MouseOver; }
    bool ControllerOwns(TUiFrameControllerProperty Property) const { return FLook.ControllerOwns(Property); }
    // The colour the form set, whichever state colour shows: what the stream keeps as Color.
    TColor GetNormalColor() const { return FLook.NormalColor; }
    bool ColorStored() const { return FLook.ColorStored(); }
    bool FocusColorStored() const { return FLook.FocusColorStored(); }

    virtual bool UseThemes() const { return FLook.UseThemes(); }
    // Color becomes the colour of the state: disabled, focused or the normal colour.
    virtual void UpdateColors();
    virtual void UpdateFrame(bool ByMouse, bool Active);
    virtual void RepaintFrame();

    // The first item that begins with Text, ignoring case; -1 when none.
    virtual Integer FindItem(const String& Text);
    bool IsGroupItem(Integer Index);
    // The nearest header at or above Index; -1 when none.
    Integer GroupHeaderOf(Integer Index);
    bool HasGroup(Integer Index) { return GroupHeaderOf(Index) != -1; }
    // The number of headers above a header (0 for the first); -1 for other items.
    Integer GroupNumber(Integer Index);
    // HorzExtent becomes the width of the widest item (its text and an "x"), at most 65535.
    virtual void UpdateHorzExtent();
    // The hint showing an item's full text; nullptr until first needed.
    THintWindow* GetItemHint() const { return FHint.get(); }

    TNotifyEvent OnMatch;
    TNotifyEvent OnDeleteItems;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
    virtual void DoDrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
    virtual void DefaultDrawItem(Integer Index, TRect Rect);
    virtual void DrawGroupItem(Integer Index, TRect Rect, TOwnerDrawState State);
    virtual void AdjustItemHeight();
    virtual void GroupFontChanged() {}

private:
    String ItemText(Integer Index);
    // The extent an item's text needs (with an "x" after it), at most 65535.
    Integer ItemWidth(const String& Text);
    // An item's text as shown: a header without its prefix.
    String ShownText(Integer Index);
    void DrawItemText(Integer Index, const TRect& Rect, const String& Text);
    void CharTyped(TWMKey& Message);
    void Search(const String& Text);
    void RestartSearchTimer();
    void SearchTimerFired(TObject* Sender);
    void RunKeyPress(char Key);
    void DrawOwnerItem(TWMDrawItem& Message);
    void UpdateItemHint(TPoint ClientPoint);
    void HideItemHint();
    void GroupFontChange();
    void PaintFrame();

    TUiFieldLook FLook;
    std::unique_ptr<TCanvas> FFrameCanvas;
    std::unique_ptr<TTimer> FSearchTimer;
    std::unique_ptr<TFont> FGroupFont;
    std::unique_ptr<THintWindow> FHint;
    String FSearchText;
    bool FTyping = false;
    bool FIncrementalSearch = true;
    bool FBeepOnInvalidKey = true;
    bool FTabOnEnter = false;
    bool FShowGroups = false;
    String FGroupPrefix = "//";
    TColor FGroupColor = clInactiveCaptionText;
    bool FGroupFontChanged = false;
    bool FUseGradients = true;
    Integer FOwnerDrawIndent = 0;
    bool FShowItemHints = true;
    bool FHorzScrollBar = false;
    Word FHorzExtent = 0;
};

class TUiListBox : public TUiCustomListBox {
    TALO_CLASS(TUiListBox, TUiCustomListBox)
public:
    explicit TUiListBox(TComponent* AOwner) : TUiCustomListBox(AOwner) {}
};
