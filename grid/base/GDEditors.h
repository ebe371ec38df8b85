// Editor strategies: the grid never talks to its in-place editor controls directly. Each
// kind of cell editor sits behind a strategy object that owns one editor control and
// offers every operation the grid needs (position and size, visibility, focus, colours
// and font, the value, the selection, masks, clipboard, painting of the cell and the
// editor's events). TgdEditGridControl drives the text edit box, TgdCheckGridControl the
// check box, and TgdDefaultGridControl a plain hidden control for cells the grid paints
// itself (pictures and the rest).
//
// Positions and lengths of selections are in characters.
#pragma once

#include "grid/base/GDCheckBox.h"
#include "grid/base/GDEditBox.h"

class TgdCustomGridControl : public TObject {
    TALO_CLASS(TgdCustomGridControl, TObject)

public:
    using TCreateArg = TComponent;
    // Frees the editor control (unless its owner already did).
    ~TgdCustomGridControl() override;

    TgdGridControl* GetControl() const { return control_; }

    // ---- place and parent (setters act only on a change) ----
    Integer GetLeft() const { return control_->GetLeft(); }
    Integer GetTop() const { return control_->GetTop(); }
    Integer GetWidth() const { return control_->GetWidth(); }
    Integer GetHeight() const { return control_->GetHeight(); }
    void SetLeft(Integer Value);
    void SetTop(Integer Value);
    void SetWidth(Integer Value);
    void SetHeight(Integer Value);
    TWinControl* GetParent() const { return control_->GetParent(); }
    void SetParent(TWinControl* Value);
    HWND GetParentWindow() const { return control_->GetParentWindow(); }
    void SetParentWindow(HWND Value);
    // Nullptr while the control has no parent.
    HWND GetHandle() const;

    // ---- looks ----
    void SetCtl3D(bool Value) { control_->SetCtl3D(Value); }
    TAlignment GetAlignment() const { return control_->GetAlignment(); }
    void SetAlignment(TAlignment Value) { control_->SetAlignment(Value); }
    TgdVertAlignment GetVertAlignment() const { return control_->GetVertAlignment(); }
    void SetVertAlignment(TgdVertAlignment Value) { control_->SetVertAlignment(Value); }
    TgdWordWrap GetWordWrap() const { return control_->GetWordWrap(); }
    void SetWordWrap(TgdWordWrap Value) { control_->SetWordWrap(Value); }
    void SetLeftMargin(Integer Value) { control_->SetLeftMargin(Value); }
    TWinControl* GetFocusControl() const { return control_->GetFocusControl(); }
    void SetFocusControl(TWinControl* Value) { control_->SetFocusControl(Value); }
    // The control's colour and font (the default strategies keep none).
    virtual TColor GetColor() const { return control_->GetColor(); }
    virtual void SetColor(TColor Value) { control_->SetColor(Value); }
    TFont* GetFont() const { return control_->GetFont(); }
    virtual void SetFont(TFont* Value) { control_->SetFont(Value); }

    // ---- state ----
    bool GetVisible() const { return control_->GetVisible(); }
    void SetVisible(bool Value);
    bool GetMouseCapture() const { return control_->GetMouseCapture(); }
    virtual void SetMouseCapture(bool Value) { control_->SetMouseCapture(Value); }
    bool GetEditable() const { return control_->GetEditable(); }
    void SetEditable(bool Value) { control_->SetEditable(Value); }
    bool GetSelectable() const { return control_->GetSelectable(); }
    void SetSelectable(bool Value) { control_->SetSelectable(Value); }
    TCursor GetCursor() const { return control_->GetCursor(); }
    void SetCursor(TCursor Value) { control_->SetCursor(Value); }
    bool GetWantTabs() const { return control_->GetWantTabs(); }
    void SetWantTabs(bool Value) { control_->SetWantTabs(Value); }
    bool GetAlwaysShowFocus() const { return control_->GetAlwaysShowFocus(); }
    void SetAlwaysShowFocus(bool Value) { control_->SetAlwaysShowFocus(Value); }
    virtual Integer GetMaxLength() const { return 0; }
    virtual void SetMaxLength(Integer) {}
    virtual TgdMaskDefsComponent* GetMaskDefs() const { return nullptr; }
    virtual void SetMaskDefs(TgdMaskDefsComponent*) {}
    virtual String GetMaskName() const { return {}; }
    virtual void SetMaskName(const String&) {}

    // ---- value and selection ----
    virtual Variant GetValue() const = 0;
    // A program change (the control's CanChange(false) must allow it).
    virtual void SetValue(const Variant& Value) = 0;
    // A user change (the control's StartEdit(false) must allow it).
    virtual void SetValueByUser(const Variant& Value, bool Interactive) = 0;
    virtual Integer GetSelStart() const { return 0; }
    virtual void SetSelStart(Integer) {}
    virtual Integer GetSelLength() const { return 0; }
    virtual void SetSelLength(Integer) {}
    virtual String GetSelText() const { return {}; }
    virtual void SetSelText(const String&) {}
    // Puts the caret at the selection start again.
    virtual void SyncSelection() {}
    virtual void SelectAll() {}
    virtual void CutToClipboard(bool) {}
    virtual void CopyToClipboard() {}
    virtual void PasteFromClipboard(bool) {}
    virtual bool HasMultipleLines() const { return false; }
    // Whether the grid's EditColor and EditFontColor apply to this editor.
    virtual bool UsesEditColors() const = 0;
    bool AcceptsChar(char Ch) const { return control_->AcceptsChar(Ch); }
    Integer GetTextHeight() const { return control_->GetTextHeight(); }
    Integer GetTextLines() const { return control_->GetTextLines(); }

    // ---- showing, focus, mouse ----
    void Hide() { SetVisible(false); }
    void Show() { control_->Show(); }
    void Repaint() { control_->Repaint(); }
    void Invalidate() { control_->Invalidate(); }
    // Draws the editor's look into a cell of the grid's canvas.
    virtual void PaintCell(TCanvas* Canvas, Integer CellHeight, const TRect& Rect, Integer Left,
                           Integer Top, bool Focused) = 0;
    void SetFocus() { control_->SetFocus(); }
    bool CanFocus() const { return control_->CanFocus(); }
    bool Focused() const { return control_->HandleAllocated() && control_->Focused(); }
    bool IsActive() const { return control_->IsActive(); }
    void RefreshFocusState() { control_->RefreshFocusState(); }
    TPoint ScreenToClient(const TPoint& P) const { return control_->ScreenToClient(P); }
    void SelectAfterMouseDown(bool SelectAll) { control_->SelectAfterMouseDown(SelectAll); }
    void AttachMouseDown() { control_->AttachMouseDown(); }
    void DetachMouseDown() { control_->DetachMouseDown(); }
    void DblClick() { control_->DblClick(); }

    // ---- events ----
    const TNotifyEvent& GetOnEnter() const { return control_->OnEnter; }
    void SetOnEnter(const TNotifyEvent& E) { control_->OnEnter = E; }
    const TNotifyEvent& GetOnExit() const { return control_->OnExit; }
    void SetOnExit(const TNotifyEvent& E) { control_->OnExit = E; }
    const TNotifyEvent& GetOnFocusLost() const { return control_->OnFocusLost; }
    void SetOnFocusLost(const TNotifyEvent& E) { control_->OnFocusLost = E; }
    const TKeyEvent& GetOnKeyDown() const { return control_->OnKeyDown; }
    void SetOnKeyDown(const TKeyEvent& E) { control_->OnKeyDown = E; }
    const TKeyEvent& GetOnKeyUp() const { return control_->OnKeyUp; }
    void SetOnKeyUp(const TKeyEvent& E) { control_->OnKeyUp = E; }
    const TKeyPressEvent& GetOnKeyPress() const { return control_->OnKeyPress; }
    void SetOnKeyPress(const TKeyPressEvent& E) { control_->OnKeyPress = E; }
    const TNotifyEvent& GetOnClick() const { return control_->OnClick; }
    void SetOnClick(const TNotifyEvent& E) { control_->OnClick = E; }
    const TNotifyEvent& GetOnDblClick() const { return control_->OnDblClick; }
    void SetOnDblClick(const TNotifyEvent& E) { control_->OnDblClick = E; }
    const TDragDropEvent& GetOnDragDrop() const { return control_->OnDragDrop; }
    void SetOnDragDrop(const TDragDropEvent& E) { control_->OnDragDrop = E; }
    const TDragOverEvent& GetOnDragOver() const { return control_->OnDragOver; }
    void SetOnDragOver(const TDragOverEvent& E) { control_->OnDragOver = E; }
    const TEndDragEvent& GetOnEndDrag() const { return control_->OnEndDrag; }
    void SetOnEndDrag(const TEndDragEvent& E) { control_->OnEndDrag = E; }
    const TMouseEvent& GetOnMouseDown() const { return control_->OnMouseDown; }
    void SetOnMouseDown(const TMouseEvent& E) { control_->OnMouseDown = E; }
    const TMouseMoveEvent& GetOnMouseMove() const { return control_->OnMouseMove; }
    void SetOnMouseMove(const TMouseMoveEvent& E) { control_->OnMouseMove = E; }
    const TMouseEvent& GetOnMouseUp() const { return control_->OnMouseUp; }
    void SetOnMouseUp(const TMouseEvent& E) { control_->OnMouseUp = E; }
    const TStartDragEvent& GetOnStartDrag() const { return control_->OnStartDrag; }
    void SetOnStartDrag(const TStartDragEvent& E) { control_->OnStartDrag = E; }
    const TKeyEvent& GetOnEditKeyDown() const { return control_->OnEditKeyDown; }
    void SetOnEditKeyDown(const TKeyEvent& E) { control_->OnEditKeyDown = E; }
    const TKeyEvent& GetOnEditKeyUp() const { return control_->OnEditKeyUp; }
    void SetOnEditKeyUp(const TKeyEvent& E) { control_->OnEditKeyUp = E; }
    const TKeyPressEvent& GetOnEditKeyPress() const { return control_->OnEditKeyPress; }
    void SetOnEditKeyPress(const TKeyPressEvent& E) { control_->OnEditKeyPress = E; }
    const TgdEditChangeEvent& GetOnEditChange() const { return control_->OnEditChange; }
    void SetOnEditChange(const TgdEditChangeEvent& E) { control_->OnEditChange = E; }
    const TgdValueChangedEvent& GetOnValueChanged() const { return control_->OnValueChanged; }
    void SetOnValueChanged(const TgdValueChangedEvent& E) { control_->OnValueChanged = E; }
    const TgdStartEditEvent& GetOnStartEdit() const { return control_->OnStartEdit; }
    void SetOnStartEdit(const TgdStartEditEvent& E) { control_->OnStartEdit = E; }
    const TgdCanChangeEvent& GetOnCanChange() const { return control_->OnCanChange; }
    void SetOnCanChange(const TgdCanChangeEvent& E) { control_->OnCanChange = E; }
    const TgdUndoRequestEvent& GetOnUndoRequest() const { return control_->OnUndoRequest; }
    void SetOnUndoRequest(const TgdUndoRequestEvent& E) { control_->OnUndoRequest = E; }
    const TgdWantKeyEvent& GetOnWantKey() const { return control_->OnWantKey; }
    void SetOnWantKey(const TgdWantKeyEvent& E) { control_->OnWantKey = E; }
    const TgdInvalidMaskEditEvent& GetOnInvalidMaskEdit() const { return control_->OnInvalidMaskEdit; }
    void SetOnInvalidMaskEdit(const TgdInvalidMaskEditEvent& E) { control_->OnInvalidMaskEdit = E; }
    const TgdAdjustSizeEvent& GetOnAdjustSize() const { return control_->OnAdjustSize; }
    void SetOnAdjustSize(const TgdAdjustSizeEvent& E) { control_->OnAdjustSize = E; }

protected:
    // Takes ownership of the control.
    explicit TgdCustomGridControl(TgdGridControl* Control);

private:
    TgdGridControl* control_;
    Cardinal controlHandle_;
};

// The strategy of cells without an editor of their own: nothing is shown or kept.
class TgdDefaultGridControl : public TgdCustomGridControl {
    TALO_CLASS(TgdDefaultGridControl, TgdCustomGridControl)

public:
    // A plain hidden control owned by the grid.
    explicit TgdDefaultGridControl(TComponent* Grid);

    TColor GetColor() const override { return clNone; }
    void SetColor(TColor) override {}
    void SetFont(TFont*) override {}
    Variant GetValue() const override { return Variant(); }
    void SetValue(const Variant&) override {}
    void SetValueByUser(const Variant&, bool) override {}
    bool UsesEditColors() const override { return false; }
    void PaintCell(TCanvas*, Integer, const TRect&, Integer, Integer, bool) override {}

protected:
    // With a control of the caller's making (owned).
    explicit TgdDefaultGridControl(TgdGridControl* Control) : TgdCustomGridControl(Control) {}
};

// The text editor's strategy.
class TgdEditGridControl : public TgdCustomGridControl {
    TALO_CLASS(TgdEditGridControl, TgdCustomGridControl)

public:
    // A hidden 1 x 1 edit box without 3-D look, owned by the grid.
    explicit TgdEditGridControl(TComponent* Grid);
    TgdGridEditBox* GetEditBox() const { return static_cast<TgdGridEditBox*>(GetControl()); }

    Integer GetMaxLength() const override { return GetEditBox()->GetMaxLength(); }
    void SetMaxLength(Integer Value) override { GetEditBox()->SetMaxLength(Value); }
    TgdMaskDefsComponent* GetMaskDefs() const override { return GetEditBox()->GetMaskDefs(); }
    void SetMaskDefs(TgdMaskDefsComponent* Value) override { GetEditBox()->SetMaskDefs(Value); }
    String GetMaskName() const override { return GetEditBox()->GetMaskName(); }
    void SetMaskName(const String& Value) override { GetEditBox()->SetMaskName(Value); }
    // The text as a string.
    Variant GetValue() const override { return Variant(GetEditBox()->GetEditText()); }
    void SetValue(const Variant& Value) override;
    void SetValueByUser(const Variant& Value, bool Interactive) override;
    Integer GetSelStart() const override { return GetEditBox()->GetSelStartChars(); }
    void SetSelStart(Integer Value) override { GetEditBox()->SetSelStartChars(Value); }
    Integer GetSelLength() const override { return GetEditBox()->GetSelLengthChars(); }
    void SetSelLength(Integer Value) override { GetEditBox()->SetSelLengthChars(Value); }
    String GetSelText() const override { return GetEditBox()->GetSelText(); }
    void SetSelText(const String& Value) override { GetEditBox()->SetSelText(Value); }
    void SyncSelection() override;
    void SelectAll() override { GetEditBox()->SelectAll(); }
    void CutToClipboard(bool Interactive) override { GetEditBox()->CutToClipboard(Interactive); }
    void CopyToClipboard() override { GetEditBox()->CopyToClipboard(); }
    void PasteFromClipboard(bool Interactive) override { GetEditBox()->PasteFromClipboard(Interactive); }
    bool HasMultipleLines() const override { return GetEditBox()->LineCount() > 1; }
    bool UsesEditColors() const override { return true; }
    // The text and selection as the edit box paints them.
    void PaintCell(TCanvas* Canvas, Integer CellHeight, const TRect& Rect, Integer Left, Integer Top,
                   bool Focused) override;
};

// The check box's strategy.
class TgdCheckGridControl : public TgdCustomGridControl {
    TALO_CLASS(TgdCheckGridControl, TgdCustomGridControl)

public:
    // A hidden 1 x 1 check box without caption, 3-D look or tab stop, owned by the grid.
    explicit TgdCheckGridControl(TComponent* Grid);
    TgdGridCheckBox* GetCheckBox() const { return static_cast<TgdGridCheckBox*>(GetControl()); }

    // Releasing the capture also ends the pressed look.
    void SetMouseCapture(bool Value) override;
    Variant GetValue() const override { return GetCheckBox()->GetValue(); }
    void SetValue(const Variant& Value) override { GetCheckBox()->SetValue(Value); }
    void SetValueByUser(const Variant& Value, bool Interactive) override
    {
        GetCheckBox()->SetValueByUser(Value, Interactive);
    }
    bool UsesEditColors() const override { return false; }
    // The box with the rectangle's left and top replaced by Left and Top.
    void PaintCell(TCanvas* Canvas, Integer CellHeight, const TRect& Rect, Integer Left, Integer Top,
                   bool Focused) override;

    void SetCheckBoxStyle(TgdCheckBoxStyle Value) { GetCheckBox()->SetStyle(Value); }
    void SetAllowGrayed(bool Value) { GetCheckBox()->SetAllowGrayed(Value); }
    const String& GetCheckBoxValues() const { return GetCheckBox()->GetCheckBoxValues(); }
    void SetCheckBoxValues(const String& Value) { GetCheckBox()->SetCheckBoxValues(Value); }
    // The picture strip, the cell for a state and the raster operation to copy it with.
    TBitmap* GetCheckBitmap(Integer State, bool PressedAllowed, TRect& Source, DWORD& Rop) const
    {
        return GetCheckBox()->GetCheckBitmap(State, PressedAllowed, Source, Rop);
    }
};
