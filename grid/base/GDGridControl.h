// The base of the grid's in-place editor controls: a self-drawn control that stands over
// the current cell, reports the grid as the focused control to its form, recognises a
// double click from two presses the grid passed on, paints flicker-free through the
// editors' shared memory canvas and carries the editor state and events the editor
// strategies expose. A plain TgdGridControl draws nothing: it is the editor of cells the
// grid paints itself.
#pragma once

#include "grid/base/GDCommon.h"
#include "platform/ui/Controls.h"

// The value changed (true) or only the selection moved (false).
using TgdEditChangeEvent = TEvent<void(TObject* Sender, bool ValueChanged)>;
using TgdValueChangedEvent = TEvent<void(TObject* Sender, bool ByUser, bool Inserted, bool Interactive)>;
using TgdStartEditEvent = TEvent<void(TObject* Sender, bool& Refuse)>;
using TgdCanChangeEvent = TEvent<void(TObject* Sender, bool ByUser, bool& Refuse)>;
using TgdUndoRequestEvent = TEvent<void(TObject* Sender, bool ByUser, bool& Cancel)>;
using TgdWantKeyEvent = TEvent<void(TObject* Sender, Word Key, bool& Wants)>;
// Text the edit mask refuses; Accept lets it in all the same.
using TgdInvalidMaskEditEvent = TEvent<void(TObject* Sender, const String& Text, bool& Accept)>;
// After a value change, so that the grid can fit the editor to its text.
using TgdAdjustSizeEvent = TEvent<void(TObject* Sender, bool ByUser)>;

class TgdGridControl : public TCustomControl {
    TALO_CLASS(TgdGridControl, TCustomControl)

public:
    explicit TgdGridControl(TComponent* AOwner);
    ~TgdGridControl() override;

    // The control its form is told has the focus while the editor has it (the grid).
    TWinControl* GetFocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* Value);
    TAlignment GetAlignment() const { return alignment_; }
    virtual void SetAlignment(TAlignment Value) { alignment_ = Value; }
    TgdVertAlignment GetVertAlignment() const { return vertAlignment_; }
    virtual void SetVertAlignment(TgdVertAlignment Value) { vertAlignment_ = Value; }
    TgdWordWrap GetWordWrap() const { return wordWrap_; }
    virtual void SetWordWrap(TgdWordWrap Value) { wordWrap_ = Value; }
    // Pixels the text rectangle starts left of the client area, so that the text lines
    // up with the grid's own drawing of the cell.
    Integer GetLeftMargin() const { return leftMargin_; }
    void SetLeftMargin(Integer Value) { leftMargin_ = Value; }
    // The user may change the value.
    bool GetEditable() const { return editable_; }
    void SetEditable(bool Value) { editable_ = Value; }
    // The user may place a caret and select.
    bool GetSelectable() const { return selectable_; }
    void SetSelectable(bool Value) { selectable_ = Value; }
    bool GetEmulateDblClick() const { return emulateDblClick_; }
    void SetEmulateDblClick(bool Value) { emulateDblClick_ = Value; }
    bool GetWantTabs() const { return wantTabs_; }
    void SetWantTabs(bool Value) { wantTabs_ = Value; }
    // Focus marks are drawn even when neither the editor nor the grid has the focus.
    bool GetAlwaysShowFocus() const { return alwaysShowFocus_; }
    void SetAlwaysShowFocus(bool Value) { alwaysShowFocus_ = Value; }

    // Fires OnCanChange; true unless refused.
    virtual bool CanChange(bool ByUser);
    // A user start on a control that is not Editable is refused at once; otherwise
    // OnStartEdit and then CanChange(true).
    virtual bool StartEdit(bool ByUser);
    virtual bool AcceptsChar(char Ch);
    // What OnWantKey says (false without a handler).
    bool WantKey(Word Key);

    // The text's height and line count, which the grid keeps with its current cell
    // (0 for editors without text).
    virtual Integer GetTextHeight() { return 0; }
    virtual Integer GetTextLines() { return 0; }
    // After the grid forwarded the press that opened the editor: selectAll selects the
    // text, otherwise the caret stays where the press put it.
    virtual void SelectAfterMouseDown(bool /*selectAll*/) {}
    // OnMouseDown is taken off while the grid hands the editor a press of its own.
    void DetachMouseDown();
    void AttachMouseDown();
    // Standing over a cell: visible and enabled on a parent.
    bool IsActive();
    // Repaints the focus-dependent looks (after the grid gained or lost the focus).
    void RefreshFocusState();
    // Selection and focus marks are shown: the editor or its FocusControl has the focus,
    // or AlwaysShowFocus.
    bool ShowsFocus();

    void SetFocus() override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    TNotifyEvent OnFocusLost;
    TKeyEvent OnEditKeyDown;
    TKeyEvent OnEditKeyUp;
    TKeyPressEvent OnEditKeyPress;
    TgdStartEditEvent OnStartEdit;
    TgdCanChangeEvent OnCanChange;
    TgdEditChangeEvent OnEditChange;
    TgdValueChangedEvent OnValueChanged;
    TgdAdjustSizeEvent OnAdjustSize;
    TgdUndoRequestEvent OnUndoRequest;
    TgdWantKeyEvent OnWantKey;
    TgdInvalidMaskEditEvent OnInvalidMaskEdit;

protected:
    // Paints into the editors' memory canvas and copies the clip box to the screen.
    void PaintWindow(HDC DC) override;
    // An editor is never scaled.
    void ChangeScale(Integer, Integer) override {}
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The focus came or went (after the base handling).
    virtual void FocusGained() {}
    virtual void FocusLost() {}
    // The font changed (the canvas already has it).
    virtual void ApplyFont() {}

    void DoEditChange(bool ValueChanged);
    void DoValueChanged(bool ByUser, bool Inserted, bool Interactive);
    void DoEditKeyDown(Word& Key, TShiftState Shift);
    void DoEditKeyUp(Word& Key, TShiftState Shift);
    void DoEditKeyPress(char& Key);
    // Fires OnUndoRequest; true when the undo may go ahead.
    bool DoUndoRequest(bool ByUser);
    bool DoInvalidMaskEdit(const String& Text);
    void DoAdjustSize(bool ByUser);

    // A click is due at mouse-up (check boxes make one for every left release).
    void SetClickPending() { clickPending_ = true; }

private:
    // Turns a press that repeats the previous one into a double click; true when it did.
    bool EmulateDoubleClick(TMessage& Message);

    TWinControl* focusControl_ = nullptr;
    DWORD clickTick_ = 0;
    bool clickTickSet_ = false;
    TPoint clickPoint_;
    bool dblClickArmed_ = false;
    TAlignment alignment_ = taLeftJustify;
    TgdVertAlignment vertAlignment_ = vtaDefault;
    TgdWordWrap wordWrap_ = wwOn;
    Integer leftMargin_ = 0;
    bool clickPending_ = false;
    bool mouseDownSeen_ = false;
    bool editable_ = true;
    bool selectable_ = true;
    bool emulateDblClick_ = true;
    bool wantTabs_ = true;
    bool alwaysShowFocus_ = false;
    bool canvasAllocated_ = false;
    TMouseEvent detachedMouseDown_;
    bool mouseDownDetached_ = false;
};
