// The report library's own combo boxes: a flat combo box (the preview's zoom box) and a
// font-name combo box that shows each font's type and, while its list is dropped, the
// highlighted font in a floating preview, and keeps the fonts chosen last at the top of
// its list and in the registry:
//
//   <MRURegKey> (current user)   Font0 .. Font4      font names, most recent first
//                                FontType0 .. 4      their font type bits (4 TrueType,
//                                                    2 device font), 0 for an empty slot
#pragma once

#include "platform/stdctrls/StdCtrls.h"

#include <memory>

class TBitmap;
class TPanel;
class TSpeedButton;

// An editable drop-down combo drawn flat: a one-pixel frame that lights up while the
// mouse is over it or it has the focus, and a narrow button with a small arrow.
class TrptCustomComboBox : public TCustomComboBox {
    TALO_CLASS(TrptCustomComboBox, TCustomComboBox)
public:
    explicit TrptCustomComboBox(TComponent* AOwner);

    // Always an editable drop-down combo.
    void SetStyle(TComboBoxStyle) override {}
    bool GetReadOnly() const { return readOnly_; }
    // The edit part is read-only: no typing, deleting, cutting or pasting; items are
    // still chosen from the list.
    void SetReadOnly(bool Value);
    // Width of the dropped list; 0 is the control's width.
    Integer GetListWidth() const { return GetDroppedWidth(); }
    void SetListWidth(Integer Value) { SetDroppedWidth(Value); }
    // The dropped list's height: the items shown (at most DropDownCount, at least one
    // row) and its frame.
    Integer DropDownHeight();
    // Lit: dropped down, focused, under the mouse, or being designed.
    bool IsHot();
    // The list, dropped now, would pass the bottom of the screen and opens above the box.
    bool DropsUpward();

    void ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc) override;

    Integer ButtonWidth = 11;
    // Width of the picture area left of the edit part.
    Integer ImageIndent = 0;

protected:
    void Dispatch(TMessage& Message) override;
    // An editable drop-down whose list items are drawn by the box (all of one height).
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    // Paints the picture area of the closed combo for the current item.
    virtual void DrawItemImage(TCanvas* Canvas, Integer Index, TRect Rect);
    // The height of the list's rows for the box's font.
    virtual Integer ItemHeightForFont();

private:
    void PlaceEdit();
    void PaintFlat();
    void ApplyReadOnly();
    // The dropped list's own messages: its size is the box's; true when handled here.
    bool ListMessage(TMessage& Message);
    bool readOnly_ = false;
    bool mouseInside_ = false;
};

class TrptComboBox : public TrptCustomComboBox {
    TALO_CLASS(TrptComboBox, TrptCustomComboBox)
public:
    using TrptCustomComboBox::TrptCustomComboBox;
};

// The floating sample beside a dropped font list: a small window without caption whose
// panel shows the highlighted font's name written in that font.
class TrptFontPreview : public TWinControl {
    TALO_CLASS(TrptFontPreview, TWinControl)
public:
    explicit TrptFontPreview(TComponent* AOwner);

    TPanel* GetPanel() const { return panel_; }
    void ShowFont(const String& Name);
    // At Left, Top (screen coordinates), above the other windows, not taking the focus.
    void ShowAt(Integer Left, Integer Top);
    void HidePreview();
    bool IsShown();

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    TPanel* panel_;
};

// Font names with the recently chosen ones (up to five) first, kept in the registry.
// Each item shows a picture of its font type; while the list is dropped a preview
// beside it shows the highlighted font.
class TrptFontComboBox : public TrptCustomComboBox {
    TALO_CLASS(TrptFontComboBox, TrptCustomComboBox)
public:
    explicit TrptFontComboBox(TComponent* AOwner);
    ~TrptFontComboBox() override;

    bool GetShowMRU() const { return showMRU_; }
    void SetShowMRU(bool Value) { showMRU_ = Value; }
    const String& GetMRURegKey() const { return mruRegKey_; }
    // An empty key restores the default one.
    void SetMRURegKey(const String& Value);
    // The index of the last recently used entry; -1 when there is none.
    Integer GetMRUCount() const { return mruCount_; }

    // Fills the list with the installed font families and puts the recently used ones
    // that are still installed in front; the others leave the registry.
    virtual void ReloadFonts();
    // The chosen font moves to the top of the recently used entries (a sixth pushes the
    // oldest out), and the entries are written to the registry.
    void UpdateMRU();

    static constexpr Integer FontTypeTrueType = 4;
    static constexpr Integer FontTypeDevice = 2;

    // Nil in design mode.
    TrptFontPreview* GetPreview() const { return preview_; }

protected:
    void Dispatch(TMessage& Message) override;
    void DropDown() override;
    void CloseUp() override;
    void Loaded() override;
    void Click() override;
    void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
    void DrawItemImage(TCanvas* Canvas, Integer Index, TRect Rect) override;
    Integer ItemHeightForFont() override;

private:
    void WriteMRU();
    // The picture of a font type (nil for a type without one).
    TBitmap* TypePicture(Integer Bits) const;

    TrptFontPreview* preview_ = nullptr;
    std::unique_ptr<TBitmap> trueTypePicture_;
    std::unique_ptr<TBitmap> devicePicture_;
    bool showMRU_ = true;
    String mruRegKey_;
    Integer mruCount_ = -1;
    bool reloading_ = false;
};

// A one-line edit with a small button at its right edge (for a "..." that opens a
// chooser); the button's click reaches OnButtonClick.
class TrptComboEdit : public TCustomComboBox {
    TALO_CLASS(TrptComboEdit, TCustomComboBox)
public:
    explicit TrptComboEdit(TComponent* AOwner);

    // The picture on the button.
    TBitmap* GetGlyph() const;
    void SetGlyph(TBitmap* Value);
    String GetButtonHint() const;
    void SetButtonHint(const String& Value);
    bool GetButtonEnabled() const;
    void SetButtonEnabled(bool Value);
    TSpeedButton* GetButton() const { return button_; }
    TPanel* GetButtonPanel() const { return panel_; }

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    TNotifyEvent OnButtonClick;

protected:
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;

private:
    void ButtonClick(TObject* Sender);
    void PlaceParts();
    TPanel* panel_;
    TSpeedButton* button_;
};

// The published members of the library's controls (at the library's start-up).
void PublishLibraryControls();
