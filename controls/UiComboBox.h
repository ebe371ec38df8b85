// The combo box of the forms. TUiCustomComboBox, on the framework's combo box, completes
// typed prefixes from its items in the edit part, searches drop-down lists as the user
// types, can be read-only or restrict typing to item texts, takes Enter as Tab, and paints
// a flat frame and a flat drop-down button over the native combo, with the state colours
// and frame controller of the edits. TUiComboBox publishes it and adds a Values list
// parallel to Items, to read and set the combo by value.
#pragma once

#include "controls/UiFieldLook.h"
#include "platform/stdctrls/StdCtrls.h"

#include <memory>

class TTimer;

using TUiDeleteComboItemEvent = TEvent<void(TObject* Sender, void* Item)>;

class TUiCustomComboBox : public TCustomComboBox {
    TALO_CLASS(TUiCustomComboBox, TCustomComboBox)
public:
    explicit TUiCustomComboBox(TComponent* AOwner);
    ~TUiCustomComboBox() override;

    void Dispatch(TMessage& Message) override;
    void ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc) override;
    void KeyPress(char& Key) override;
    // The focus lies on the inner edit; the combo counts as focused from entering to
    // leaving.
    bool Focused() override { return FLook.InControl; }

    bool GetAutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool Value) { FAutoComplete = Value; }
    // Off: only prefixes of item texts can be typed; cut, paste and partial deletes are
    // refused.
    bool GetAllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool Value) { FAllowEdit = Value; }
    // Completion keeps the typed letters as typed and appends the rest of the item.
    bool GetKeepSearchCase() const { return FKeepSearchCase; }
    void SetKeepSearchCase(bool Value) { FKeepSearchCase = Value; }
    bool GetAutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
    bool GetBeepOnInvalidKey() const { return FBeepOnInvalidKey; }
    void SetBeepOnInvalidKey(bool Value) { FBeepOnInvalidKey = Value; }
    bool GetTabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
    // No typing, no list, no wheel; the text can still be copied.
    bool GetReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value);
    // Width of the dropped list (0: the control's width); kept across window recreation.
    Integer GetDropDownWidth() const { return FDropDownWidth; }
    virtual void SetDropDownWidth(Integer Value);
    bool GetFlatButtons() const { return FFlatButtons; }
    virtual void SetFlatButtons(bool Value);
    TColor GetFlatButtonColor() const { return FFlatButtonColor; }
    virtual void SetFlatButtonColor(TColor Value);
    // The characters typed so far, which the shown text may extend with a completed tail.
    const String& GetSearchText() const { return FSearchText; }

    TColor GetDisabledColor() const { return FLook.DisabledColor; }
    virtual void SetDisabledColor(TColor Value);
    TColor GetFocusColor() const { return FLook.FocusColor; }
    virtual void SetFocusColor(TColor Value);
    TColor GetReadOnlyColor() const { return FLook.ReadOnlyColor; }
    virtual void SetReadOnlyColor(TColor Value);
    bool GetReadOnlyColorOnFocus() const { return FLook.ReadOnlyColorOnFocus; }
    void SetReadOnlyColorOnFocus(bool Value);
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
    virtual void UpdateColors();
    virtual void UpdateFrame(bool ByMouse, bool Active);
    // The first item that begins with Text, ignoring case; -1 when none.
    virtual Integer FindItem(const String& Text);
    // The item whose text equals Text, ignoring case; -1 when none.
    Integer IndexOf(const String& Text) { return GetItems()->IndexOf(Text); }

    TNotifyEvent OnMatch;
    TNotifyEvent OnNotInList;
    TNotifyEvent OnSelEndOk;
    TNotifyEvent OnSelEndCancel;
    TUiDeleteComboItemEvent OnDeleteItem;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void CreateWnd() override;
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CloseUp() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    virtual void InvalidKey();
    // Fires OnDeleteItem for an item with data being deleted.
    virtual void DeleteItemNotify(void* Data);
    // Drop-down lists: selects the first item that begins with Text; the key press that
    // follows is told of Key, the key that led to the search.
    virtual void ListSearch(const String& Text, char Key);
    // Completes Text from the items in the edit part; false when no item begins with it.
    // The key press that follows is told of Key (0 after a paste or a cut).
    virtual bool MatchText(const String& Text, char Key);
    // Sets the text without re-completing it, only when it differs.
    void SetTextQuiet(const String& Text);

private:
    bool EditStyle() const { return GetStyle() == csDropDown || GetStyle() == csSimple; }
    bool ListStyle() const { return !EditStyle(); }
    // The edit part's selection (start, length) and caret moves.
    void GetEditSel(Integer& Start, Integer& Length);
    void SetEditSel(Integer Start, Integer Length);
    bool EditKeyDown(TMessage& Message);
    bool EditChar(TMessage& Message);
    bool EditBackspace();
    bool EditPrintable(TMessage& Message);
    void ListChar(TMessage& Message);
    void RunKeyPress(char Key);
    // The native list closes on the key-down of Enter, before its character arrives: what
    // the Enter meant is decided by the state at the key-down.
    void NoteEnterDown();
    bool ListDroppedAtEnter();
    void RestartSearchTimer();
    void DrawOwnerItem(TWMDrawItem& Message);
    void PaintOver();
    void DrawButton(TCanvas* Canvas, const TRect& Button, bool Themed);
    void RedrawHotParts();
    void InvalidateFrame();

    TUiFieldLook FLook;
    std::unique_ptr<TControlCanvas> FPaintCanvas;
    std::unique_ptr<TTimer> FSearchTimer;
    String FSearchText;
    bool FSuppress = false;
    bool FEnterPressed = false;
    bool FDroppedAtEnter = false;
    bool FSelEndOkSinceEnter = false;
    bool FSysKey = false;
    bool FTyping = false;
    // The lead byte of a double-byte character went to the edit; its trail byte follows.
    bool FTrailPending = false;
    bool FAutoComplete = true;
    bool FAllowEdit = true;
    bool FKeepSearchCase = false;
    bool FAutoDropDown = false;
    bool FBeepOnInvalidKey = true;
    bool FTabOnEnter = false;
    bool FReadOnly = false;
    Integer FDropDownWidth = 0;
    bool FFlatButtons = false;
    TColor FFlatButtonColor = clBtnFace;
};

class TUiComboBox : public TUiCustomComboBox {
    TALO_CLASS(TUiComboBox, TUiCustomComboBox)
public:
    explicit TUiComboBox(TComponent* AOwner);
    ~TUiComboBox() override;

    // Value strings parallel to Items; assigning copies them.
    TStrings* GetValues() const { return FValues.get(); }
    void SetValues(TStrings* Value);
    // Values[Index] when there is one and it is not empty, else Items[Index], else "".
    String ValueAt(Integer Index);
    // The value of the selected (or typed) item, else the shown text.
    String GetValue();
    // Selects the first item whose value is Value exactly; none: no selection.
    void SetValue(const String& Value);

    void Click() override;

protected:
    void Change() override;

private:
    void ValuesChanged();

    std::unique_ptr<TStringList> FValues;
    String FLastValue;
    bool FLastValueSet = false;
    bool FSetting = false;
    bool FValuesChanging = false;
};
