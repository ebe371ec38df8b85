// The framework's standard controls over the standard window classes: edit and memo,
// list box, combo box, push button, check box, radio button, label, static text, group
// box and scroll bar. Each windowed control subclasses its window class (EDIT, LISTBOX,
// COMBOBOX, BUTTON, STATIC, SCROLLBAR), so messages reach the class's behaviour through
// DefaultHandler and subclasses filter them in WndProc/Dispatch as usual.
#pragma once

#include "platform/stdctrls/StdWindowClasses.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

#include "platform/core/StringList.h"
#include "platform/rtti/Classes.h"

#include <memory>

// Shared by TCustomEdit and TCustomComboBox, which each keep a charCase_ of their own, so a new
// value has to be handled in both.
TALO_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);
TALO_ENUM(TTextLayout, tlTop, tlCenter, tlBottom);
TALO_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);
// IsVirtual() lists the virtual styles by name. A further virtual style must be added there too,
// or the list box treats it as one that stores its items.
TALO_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw);
TALO_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable);
// The order follows the ODS_ bits of DRAWITEMSTRUCT. odSelected, at position 0, is ODS_SELECTED
// (0x0001), and odComboBoxEdit, at position 12, is ODS_COMBOBOXEDIT (0x1000). The two reserved
// values hold the places of bits 10 and 11; removing them would shift odComboBoxEdit to the wrong
// bit.
TALO_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
          odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit);
using TOwnerDrawState = Set<TOwnerDrawStateItem>;
TALO_ENUM(TStaticBorderStyle, sbsNone, sbsSingle, sbsSunken);
// The order is that of the Windows SB_ scroll codes, from SB_LINEUP (0) through SB_THUMBPOSITION
// (4) and SB_THUMBTRACK (5) to SB_ENDSCROLL (8), so a value's position equals the code in a scroll
// message. Keep it when adding values.
TALO_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll);

using TDrawItemEvent = TEvent<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = TEvent<void(TWinControl* Control, Integer Index, Integer& Height)>;
using TLBGetDataEvent = TEvent<void(TWinControl* Control, Integer Index, String& Data)>;
using TLBGetDataObjectEvent = TEvent<void(TWinControl* Control, Integer Index, TObject*& DataObject)>;
using TLBFindDataEvent = TEvent<Integer(TWinControl* Control, String FindString)>;
using TScrollEvent = TEvent<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

// The owner-draw state bits of DRAWITEMSTRUCT as a set.
TOwnerDrawState OwnerDrawStateOf(UINT itemState);

// ---- edit ------------------------------------------------------------------------------

class TCustomEdit : public TWinControl {
    TALO_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* AOwner);

    bool GetAutoSelect() const { return autoSelect_; }
    // Only the flag is stored; nothing is sent to the window, so the setting counts from the next
    // time the flag is read.
    void SetAutoSelect(bool Value) { autoSelect_ = Value; }
    TBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    TEditCharCase GetCharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase Value);
    bool GetHideSelection() const { return hideSelection_; }
    void SetHideSelection(bool Value);
    Integer GetMaxLength() const { return maxLength_; }
    virtual void SetMaxLength(Integer Value);
    bool GetModified();
    void SetModified(bool Value);
    bool GetOEMConvert() const { return oemConvert_; }
    void SetOEMConvert(bool Value) { oemConvert_ = Value; }
    // 0 is the default. To a Windows edit control a zero password character means that the text is
    // shown as typed.
    char GetPasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char Value);
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    bool GetCanUndo();

    Integer GetSelStart();
    virtual void SetSelStart(Integer Value);
    Integer GetSelLength();
    virtual void SetSelLength(Integer Value);
    String GetSelText();
    void SetSelText(const String& Value);
    Integer GetSelTextBuf(char* Buffer, Integer BufSize);
    void SetSelTextBuf(const char* Buffer);

    virtual void Clear();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    void ClearUndo();
    void SelectAll();

    TNotifyEvent OnChange;

    void Dispatch(TMessage& Message) override;

protected:
    // Runs before there is a window, so it can only describe the one to be created (styles,
    // class). Settings that an EDIT window takes by message need a handle and have to wait for
    // CreateWnd.
    void CreateParams(TCreateParams& Params) override;
    // Runs again for each new window. What an EDIT window takes by message and not by style, such
    // as its text limit, is lost with the old window and has to be sent again from the fields.
    void CreateWnd() override;
    void DestroyWnd() override;
    void DoEnter() override;
    virtual void Change();
    // The height that fits the font and the border.
    void AdjustHeight();

    bool creating_ = false;

private:
    bool autoSelect_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    TEditCharCase charCase_ = ecNormal;
    bool hideSelection_ = true;
    Integer maxLength_ = 0;
    // An EDIT window has a modify flag of its own, which disappears when the window is destroyed.
    // This member belongs to the control object and outlasts the window.
    bool modified_ = false;
    bool oemConvert_ = false;
    char passwordChar_ = 0;
    bool readOnly_ = false;
    TAlignment alignment_ = taLeftJustify;
};

// Adds nothing but the constructor; all behaviour is in TCustomEdit. TMemo, TListBox, TComboBox,
// TButton, TCheckBox, TLabel, TStaticText and TGroupBox follow the same pattern, so changes belong
// in the TCustom class, where other descendants get them as well.
class TEdit : public TCustomEdit {
    TALO_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

// Declared ahead because the two classes refer to each other: the strings object points to its
// memo, and the memo owns the strings object.
class TCustomMemo;

// The lines of a memo, read and written through the window's line messages.
class TMemoStrings : public TStrings {
    TALO_CLASS(TMemoStrings, TStrings)
public:
    // Memo is kept as a plain pointer and not owned. The memo holds this object in lines_, so in
    // that use the pointer stays good for the object's whole life.
    explicit TMemoStrings(TCustomMemo* Memo) : memo_(Memo) {}
    Integer GetCount() const override;
    String Get(Integer Index) const override;
    void Put(Integer Index, const String& S) override;
    void Insert(Integer Index, const String& S) override;
    void Delete(Integer Index) override;
    void Clear() override;
    String GetText() const override;
    void SetText(const String& Text) override;

private:
    TCustomMemo* memo_;
};

class TCustomMemo : public TCustomEdit {
    TALO_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    // The memo keeps ownership of the list, so callers must not delete it.
    TStrings* GetLines() const { return lines_.get(); }
    // Copies the contents of Value into the existing list. The caller keeps Value, and a pointer
    // obtained earlier from GetLines() remains valid because lines_ itself is not replaced.
    void SetLines(TStrings* Value) {
        // AssignError must not return here, since the next line dereferences Value.
        if (!Value) plat::AssignError(nullptr, lines_.get());   // the list's own answer to nil
        lines_->Assign(*Value);
    }
    TScrollStyle GetScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle Value);
    bool GetWordWrap() const { return wordWrap_; }
    // Whether a multiline EDIT window wraps is settled by its styles at creation (ES_AUTOHSCROLL
    // turns wrapping off), so a change needs a new window. WantReturns and WantTabs, in contrast,
    // are just stored.
    void SetWordWrap(bool Value);
    bool GetWantReturns() const { return wantReturns_; }
    void SetWantReturns(bool Value) { wantReturns_ = Value; }
    bool GetWantTabs() const { return wantTabs_; }
    void SetWantTabs(bool Value) { wantTabs_ = Value; }
    // Column and line of the caret.
    TPoint GetCaretPos();
    void SetCaretPos(const TPoint& Value);

    void Dispatch(TMessage& Message) override;
    // Key is a reference, so an override can replace the character for whatever handles it
    // afterwards.
    void KeyPress(char& Key) override;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    // Without a window the lines work on the control's text in place.
    friend class TMemoStrings;
    // SetLines dereferences this without a check, so it has to be filled before a caller can reach
    // the memo and stay filled for the memo's life.
    std::unique_ptr<TMemoStrings> lines_;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
};

class TMemo : public TCustomMemo {
    TALO_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// ---- lists -------------------------------------------------------------------------------

namespace plat {

// Items of a list box or combo box: kept in the window while it exists (through the
// list messages) and in memory while it does not, so items can be filled before the
// control has a window and survive the window being recreated.
class ListItems : public TStrings {
    TALO_CLASS(ListItems, TStrings)
public:
    // The message numbers that differ between the window classes, which lets one items class serve
    // both. For adding an item, for example, Windows has LB_ADDSTRING for a list box and
    // CB_ADDSTRING for a combo box.
    struct Messages {
        // All members have the same type, so when the struct is filled by position, two swapped
        // values still compile. Keep initialisers in step with this order.
        UINT add, insert, remove, reset, count, getText, getTextLen, getData, setData;
    };
    // Msgs is copied, so a temporary will do. Control is only pointed to and has to outlive this
    // object.
    ListItems(TWinControl* Control, const Messages& Msgs) : control_(Control), msgs_(Msgs) {}
    Integer GetCount() const override;
    String Get(Integer Index) const override;
    TObject* GetObject(Integer Index) const override;
    void PutObject(Integer Index, TObject* Obj) override;
    void Insert(Integer Index, const String& S) override;
    // Windows puts an item in sorted place on the add message (LB_ADDSTRING with LBS_SORT) but not
    // on the insert message, so adding is not the same as inserting at the end. With sorting on,
    // use the returned index and do not assume the last one.
    Integer Add(const String& S) override;
    void Delete(Integer Index) override;
    void Clear() override;
    Integer IndexOf(const String& S) const override;
    bool GetSorted() const { return sorted_; }
    void SetSorted(bool Value);
    // Window life: the saved items go into a new window, the window's items are saved
    // before it is destroyed.
    void WindowCreated();
    // Has to be called while the handle is still valid, because the items are read back by
    // message. When a window is recreated this call comes first, on the old window, and
    // WindowCreated follows on the new one.
    void WindowDestroying();

protected:
    void SetUpdateState(bool Updating) override;

private:
    bool Live() const;
    TWinControl* control_;
    Messages msgs_;
    // Each entry pairs an item's text with its object. The object pointer is raw, so clearing or
    // erasing entries frees no object; whoever attached the objects remains responsible for them.
    std::vector<std::pair<String, TObject*>> saved_;
    // The list box and the combo box each hold a sorted_ as well. The two flags describe one
    // setting and must change together.
    bool sorted_ = false;
};

} // namespace plat

class TCustomListBox : public TWinControl {
    TALO_CLASS(TCustomListBox, TWinControl)
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TStrings* GetItems() const { return items_.get(); }
    // Copies the contents, so Value stays the caller's and the list returned by GetItems() stays
    // the same object.
    void SetItems(TStrings* Value) {
        // As in the memo, AssignError must not return, because Value is dereferenced next.
        if (!Value) plat::AssignError(nullptr, items_.get());   // the list's own answer to nil
        items_->Assign(*Value);
    }
    Integer GetItemIndex();
    void SetItemIndex(Integer Value);
    bool GetMultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool Value);
    bool GetExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool Value);
    bool GetSelected(Integer Index);
    void SetSelected(Integer Index, bool Value);
    Integer GetSelCount();
    Integer GetTopIndex();
    void SetTopIndex(Integer Value);
    Integer GetItemHeight();
    virtual void SetItemHeight(Integer Value);
    bool GetSorted() const { return sorted_; }
    void SetSorted(bool Value);
    Integer GetColumns() const { return columns_; }
    void SetColumns(Integer Value);
    Integer GetTabWidth() const { return tabWidth_; }
    void SetTabWidth(Integer Value);
    bool GetIntegralHeight() const { return integralHeight_; }
    void SetIntegralHeight(bool Value);
    TListBoxStyle GetStyle() const { return style_; }
    void SetStyle(TListBoxStyle Value);
    TBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    // The horizontal extent in pixels (0: no horizontal scrolling).
    Integer GetScrollWidth();
    void SetScrollWidth(Integer Value);
    // The item count; virtual styles set it.
    Integer GetCount();
    void SetCount(Integer Value);
    TCanvas* GetCanvas() const { return canvas_.get(); }
    bool GetAutoComplete() const { return autoComplete_; }
    void SetAutoComplete(bool Value) { autoComplete_ = Value; }
    // Milliseconds between typed characters within which they extend one search.
    Cardinal GetAutoCompleteDelay() const { return autoCompleteDelay_; }
    void SetAutoCompleteDelay(Cardinal Value) { autoCompleteDelay_ = Value; }

    void Clear();
    void ClearSelection();
    void SelectAll();
    void DeleteSelected();
    // The item at a client point: -1 when there is none and Existing, else the index
    // one past the last item.
    Integer ItemAtPos(TPoint Pos, bool Existing);
    TRect ItemRect(Integer Index);

    // The handler gets Rect and State by value, so changing them affects nothing outside the
    // handler.
    TDrawItemEvent OnDrawItem;
    // Height is a reference: the handler answers by changing it.
    TMeasureItemEvent OnMeasureItem;
    // Data is the handler's output, as DataObject is for OnDataObject. OnDataFind differs in that
    // it answers through its return value, an item index.
    TLBGetDataEvent OnData;
    TLBGetDataObjectEvent OnDataObject;
    TLBFindDataEvent OnDataFind;

    void Dispatch(TMessage& Message) override;
    // Virtual styles search as the user types: the characters typed so far go to
    // DoFindData (OnDataFind), and the item it answers becomes the selected one.
    void KeyPress(char& Key) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    // The saved items can only be put back once the inherited call has made the window, so
    // items_->WindowCreated() belongs after it.
    void CreateWnd() override;
    // The reverse order of CreateWnd: the items must be saved through WindowDestroying() before
    // the inherited call removes the window, or there is nothing left to read them from.
    void DestroyWnd() override;
    virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);
    // The three DoGet and DoFind hooks are virtual, so a descendant can supply the data of a
    // virtual list by overriding them, without assigning events.
    virtual String DoGetData(Integer Index);
    virtual TObject* DoGetDataObject(Integer Index);
    virtual Integer DoFindData(const String& Data);
    // True for two of the five styles. lbOwnerDrawFixed and lbOwnerDrawVariable answer false: the
    // user draws those items, but the list still stores them.
    bool IsVirtual() const { return style_ == lbVirtual || style_ == lbVirtualOwnerDraw; }

private:
    // Windows sends WM_DRAWITEM and WM_MEASUREITEM to the parent of a list box, not to the list
    // box, so the control sees them only once they have been handed back to it.
    void CNDrawItem(TWMDrawItem& Message);
    void CNMeasureItem(TWMMeasureItem& Message);
    std::unique_ptr<plat::ListItems> items_;
    std::unique_ptr<TControlCanvas> canvas_;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    bool sorted_ = false;
    Integer columns_ = 0;
    Integer tabWidth_ = 0;
    bool integralHeight_ = false;
    TListBoxStyle style_ = lbStandard;
    TBorderStyle borderStyle_ = bsSingle;
    Integer itemHeight_ = 16;
    Integer scrollWidth_ = 0;
    Integer count_ = 0;
    // -1 stands for no item, the same value a list box window returns for LB_GETCURSEL when
    // nothing is selected.
    Integer savedIndex_ = -1;
    Integer savedTop_ = 0;
    bool autoComplete_ = true;
    // With the default of 500, typing "m" and 300 ms later "a" searches for "ma". With 800 ms
    // between them the second search is for "a" alone.
    Cardinal autoCompleteDelay_ = 500;
    String typed_;             // what the user typed for the search so far
    // A 32-bit tick count wraps to 0 after about 49.7 days. Take the elapsed time by unsigned
    // subtraction, which survives the wrap: 100 - 4294967196 gives 200. Comparing the two ticks
    // directly would not.
    Cardinal typedAt_ = 0;     // tick of the last character of it
};

class TListBox : public TCustomListBox {
    TALO_CLASS(TListBox, TCustomListBox)
public:
    explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

class TCustomComboBox : public TWinControl {
    TALO_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    TStrings* GetItems() const { return items_.get(); }
    void SetItems(TStrings* Value) {
        // AssignError must not return here either, for the same reason as in the list box.
        if (!Value) plat::AssignError(nullptr, items_.get());   // the list's own answer to nil
        items_->Assign(*Value);
    }
    Integer GetItemIndex();
    // Virtual here, unlike in TCustomListBox, so a descendant can step in when the index is set in
    // code.
    virtual void SetItemIndex(Integer Value);
    TComboBoxStyle GetStyle() const { return style_; }
    virtual void SetStyle(TComboBoxStyle Value);
    bool GetDroppedDown();
    void SetDroppedDown(bool Value);
    Integer GetDropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(Integer Value) { dropDownCount_ = Value; }
    // Width of the dropped list (0: the control's width).
    Integer GetDroppedWidth() const { return droppedWidth_; }
    void SetDroppedWidth(Integer Value);
    bool GetSorted() const { return sorted_; }
    void SetSorted(bool Value);
    Integer GetMaxLength() const { return maxLength_; }
    void SetMaxLength(Integer Value);
    TEditCharCase GetCharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase Value);
    Integer GetItemHeight();
    virtual void SetItemHeight(Integer Value);
    bool GetAutoComplete() const { return autoComplete_; }
    void SetAutoComplete(bool Value) { autoComplete_ = Value; }
    Integer GetSelStart();
    void SetSelStart(Integer Value);
    Integer GetSelLength();
    void SetSelLength(Integer Value);
    String GetSelText();
    void SetSelText(const String& Value);
    void SelectAll();
    void Clear();
    TCanvas* GetCanvas() const { return canvas_.get(); }
    // Can be null: before the window exists, and also for a drop-down list, because Windows gives
    // a combo box of that style no edit window. Callers have to check.
    HWND GetEditHandle() const { return editHandle_; }
    HWND GetListHandle() const { return listHandle_; }
    // In a combo box with an edit part, Windows gives the focus to the inner edit window.
    // Comparing the focused window with the control's own handle alone would then answer false
    // while the user is typing.
    bool Focused() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    void Dispatch(TMessage& Message) override;
    // Messages of the inner edit and list windows pass through here before the combo
    // box's own handling of them (ComboProc); subclasses filter them by overriding.
    virtual void ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc);
    void KeyPress(char& Key) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    // The items have to be saved before the inherited call, as in the list box. The inner edit and
    // list windows go at the same time, so their handles are of no use afterwards.
    void DestroyWnd() override;
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);
    void AdjustDropDown();

private:
    // A window procedure has to be a free or static function, since Windows passes it a handle and
    // no object. Friendship lets this one reach the private handles and the procedures saved
    // below.
    friend LRESULT ComboPartProc(HWND, UINT, WPARAM, LPARAM);
    // Windows reports changes in a combo box (selection, edit, drop-down, close-up) as WM_COMMAND
    // to its parent, so they arrive here after being passed back.
    void CNCommand(TWMCommand& Message);
    void CNDrawItem(TWMDrawItem& Message);
    void CNMeasureItem(TWMMeasureItem& Message);
    std::unique_ptr<plat::ListItems> items_;
    std::unique_ptr<TControlCanvas> canvas_;
    TComboBoxStyle style_ = csDropDown;
    Integer dropDownCount_ = 8;
    Integer droppedWidth_ = 0;
    bool sorted_ = false;
    Integer maxLength_ = 0;
    TEditCharCase charCase_ = ecNormal;
    Integer itemHeight_ = 16;
    bool autoComplete_ = true;
    // Both inner windows are created and destroyed by the combo box window itself. The control
    // only borrows the handles and must not destroy them, and they change whenever the window is
    // recreated.
    HWND editHandle_ = nullptr;
    HWND listHandle_ = nullptr;
    // The two parts belong to different window classes, so each needs its own saved procedure.
    // Messages that are not consumed must be passed on to the matching one, or that part loses its
    // standard behaviour.
    WNDPROC editProc_ = nullptr;
    WNDPROC listProc_ = nullptr;
    Integer savedIndex_ = -1;
    String lastAutoText_;
};

class TComboBox : public TCustomComboBox {
    TALO_CLASS(TComboBox, TCustomComboBox)
public:
    explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

// ---- buttons -------------------------------------------------------------------------------

class TButtonControl : public TWinControl {
    TALO_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* AOwner);
    // This default and the empty setter below let code work with a button control without asking
    // whether it can be checked. Check boxes and radio buttons override both. TCustomButton does
    // not, so a push button reads as unchecked and ignores SetChecked.
    virtual bool GetChecked() { return false; }
    virtual void SetChecked(bool) {}
    bool GetWordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);
    void Dispatch(TMessage& Message) override;

protected:
    // The link needs the protected members, such as SetCheckedQuietly, to change Checked without a
    // click.
    friend class TButtonActionLink;
    void CreateParams(TCreateParams& Params) override;
    // The window style that puts a check box's or radio button's text left of its box:
    // for text aligned left, or right in a layout that aligns from the right.
    DWORD LeftTextStyle(TAlignment Alignment) const;
    TClass GetActionLinkClass() const override;
    // Also takes the action's Checked (with CheckDefaults only when not checked yet).
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    // Sets Checked without the click that a change of Checked otherwise fires.
    void SetCheckedQuietly(bool Value);
    bool clicksDisabled_ = false;

private:
    bool wordWrap_ = false;
};

// The link of a button control: Checked follows the action too, without a click.
class TButtonActionLink : public TWinControlActionLink {
    TALO_CLASS(TButtonActionLink, TWinControlActionLink)
public:
    // AClient is typed as TObject but is kept as a TButtonControl, so it has to be one.
    explicit TButtonActionLink(TObject* AClient);
    bool IsCheckedLinked() override;
    void SetChecked(bool Value) override;

private:
    // Not owned: the link refers to the control and does not free it.
    TButtonControl* client_;
};

class TCustomButton : public TButtonControl {
    TALO_CLASS(TCustomButton, TButtonControl)
public:
    explicit TCustomButton(TComponent* AOwner);
    bool GetDefault() const { return default_; }
    void SetDefault(bool Value);
    bool GetCancel() const { return cancel_; }
    // Only the flag changes. Windows draws a default push button differently (BS_DEFPUSHBUTTON)
    // but has no such style for a cancel button, so there is nothing in the window to update.
    void SetCancel(bool Value) { cancel_ = Value; }
    Integer GetModalResult() const { return modalResult_; }
    void SetModalResult(Integer Value) { modalResult_ = Value; }
    // The parent form's modal result becomes the button's (also 0), then OnClick.
    void Click() override;
    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    virtual void SetButtonStyle(bool ADefault);
    bool active_ = false;

private:
    bool default_ = false;
    bool cancel_ = false;
    Integer modalResult_ = 0;
};

class TButton : public TCustomButton {
    TALO_CLASS(TButton, TCustomButton)
public:
    explicit TButton(TComponent* AOwner) : TCustomButton(AOwner) {}
};

class TCustomCheckBox : public TButtonControl {
    TALO_CLASS(TCustomCheckBox, TButtonControl)
public:
    explicit TCustomCheckBox(TComponent* AOwner);
    TCheckBoxState GetState() const { return state_; }
    // SetChecked ends here too, so an override sees changes made through either property.
    virtual void SetState(TCheckBoxState Value);
    bool GetAllowGrayed() const { return allowGrayed_; }
    // state_ is left alone: a box that is grayed now stays grayed when this is set to false.
    void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }
    // A grayed box reads as not checked. Code that must tell cbGrayed from cbUnchecked has to use
    // GetState.
    bool GetChecked() override { return state_ == cbChecked; }
    // Can only reach two of the three states. Writing back what GetChecked returned therefore
    // loses a grayed state: cbGrayed reads as false, and SetChecked(false) makes it cbUnchecked.
    void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    virtual void Toggle();

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    // For a check box this names the side of the box on which the text stands, not the text's
    // alignment in a field. The default puts it right of the box, and taLeftJustify puts it left,
    // with the sides swapped in a layout that aligns from the right (see LeftTextStyle).
    TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
    TALO_CLASS(TCheckBox, TCustomCheckBox)
public:
    explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};

// The parent defines the group, so two independent sets of radio buttons on one form need two
// parents, for example two group boxes.
class TRadioButton : public TButtonControl {
    TALO_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent* AOwner);
    bool GetChecked() override { return checked_; }
    // Checking a radio button unchecks the other radio buttons of its parent.
    void SetChecked(bool Value) override;
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;

private:
    // Can change without a call on this button, when another radio button of the same parent is
    // checked.
    bool checked_ = false;
    TAlignment alignment_ = taRightJustify;
};

// ---- static controls ------------------------------------------------------------------------

class TCustomLabel : public TGraphicControl {
    // A graphic control has no window of its own, hence no CreateParams or CreateWnd: the label
    // draws its text itself in Paint and cannot take the focus, which is why it can name another
    // control for that.
    TALO_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* AOwner);
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TTextLayout GetLayout() const { return layout_; }
    void SetLayout(TTextLayout Value);
    bool GetWordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);
    // There is no field for this. The property is the absence of csOpaque in controlStyle_, so
    // code that changes that style changes Transparent with it.
    bool GetTransparent() const { return !controlStyle_.Contains(csOpaque); }
    void SetTransparent(bool Value);
    bool GetShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool Value);
    TWinControl* GetFocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* Value);
    void SetAutoSize(bool Value) override;
    void Dispatch(TMessage& Message) override;

protected:
    // Loaded, an auto-sized label fits its text (the size a form stored may be stale).
    void Loaded() override;
    // Virtual, so a descendant can show a text other than the caption.
    virtual String GetLabelText();
    virtual void AdjustBounds();
    // Draws the label's text with DrawText flags (DT_CALCRECT measures only).
    virtual void DoDrawText(TRect& Rect, UINT Flags);
    void Paint() override;
    // focusControl_ is a plain pointer to a component that may be destroyed first. The framework
    // announces a component's removal here, and the pointer has to be cleared then, or it would
    // dangle.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
    TALO_CLASS(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

class TCustomStaticText : public TWinControl {
    // The windowed counterpart of the label: it has a handle and is drawn by the STATIC window
    // class, so its look is set by styles in CreateParams and there is no Paint override.
    TALO_CLASS(TCustomStaticText, TWinControl)
public:
    explicit TCustomStaticText(TComponent* AOwner);
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TStaticBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TStaticBorderStyle Value);
    bool GetShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool Value);
    TWinControl* GetFocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* Value);
    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    // Needed for focusControl_, for the same reason as in the label.
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AdjustBounds();

private:
    TAlignment alignment_ = taLeftJustify;
    TStaticBorderStyle borderStyle_ = sbsNone;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};

class TStaticText : public TCustomStaticText {
    TALO_CLASS(TStaticText, TCustomStaticText)
public:
    explicit TStaticText(TComponent* AOwner) : TCustomStaticText(AOwner) {}
};

class TCustomGroupBox : public TCustomControl {
    TALO_CLASS(TCustomGroupBox, TCustomControl)
public:
    explicit TCustomGroupBox(TComponent* AOwner);
    // Rect is changed in place, so what the method leaves in it is the area the caller goes on
    // with.
    void AdjustClientRect(TRect& Rect) override;
    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
};

class TGroupBox : public TCustomGroupBox {
    TALO_CLASS(TGroupBox, TCustomGroupBox)
public:
    explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};

class TScrollBar : public TWinControl {
    TALO_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(TComponent* AOwner);
    TScrollBarKind GetKind() const { return kind_; }
    void SetKind(TScrollBarKind Value);
    Integer GetMin() const { return min_; }
    // The setters for minimum, maximum and position pass the other two values along unchanged, so
    // checks and window updates have one place, SetParams. To move a default bar to 200..300, call
    // SetParams(200, 200, 300) once; SetMin(200) alone would ask for a minimum of 200 with the
    // maximum still 100.
    void SetMin(Integer Value) { SetParams(position_, Value, max_); }
    Integer GetMax() const { return max_; }
    void SetMax(Integer Value) { SetParams(position_, min_, Value); }
    Integer GetPosition() const { return position_; }
    void SetPosition(Integer Value) { SetParams(Value, min_, max_); }
    Integer GetPageSize() const { return pageSize_; }
    void SetPageSize(Integer Value);
    Integer GetSmallChange() const { return smallChange_; }
    void SetSmallChange(Integer Value) { smallChange_ = Value; }
    Integer GetLargeChange() const { return largeChange_; }
    void SetLargeChange(Integer Value) { largeChange_ = Value; }
    // The position comes first, then the range. All three are Integer, so arguments in the wrong
    // order still compile.
    void SetParams(Integer APosition, Integer AMin, Integer AMax);

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    virtual void Change();
    // ScrollPos is a reference, here and in OnScroll, so an override or handler can change the
    // position.
    virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);

private:
    // WM_HSCROLL and WM_VSCROLL carry only 16 bits of thumb position, while position_ is an
    // Integer. A position above 65535 has to be asked from the window (GetScrollInfo), not read
    // from the message.
    void DoScroll(TWMScroll& Message);
    TScrollBarKind kind_ = sbHorizontal;
    // In a Windows scroll bar the page size shortens the reach of the thumb to max - (page - 1).
    // With a maximum of 100 and a page of 10 the user gets as far as 91; with the default page of
    // 0 the full 100 can be reached.
    Integer min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
    Integer smallChange_ = 1, largeChange_ = 1;
};

namespace plat {
// Publishes the standard controls' properties and registers their classes.
void RegisterStdCtrlsClasses();
// True when Key is the accelerator of Caption (the character after a single '&').
bool IsAccelerator(Word Key, const String& Caption);
} // namespace plat
