// The option controls of the dialogs: the radio button and the check box, both drawn
// entirely by the control as a small state glyph beside a caption, off screen first. The
// glyph comes, in this order, from a custom strip of pictures, the visual theme, the
// control's own hot-track painting, or the system's classic drawing.
#pragma once

#include "controls/UiButton.h"
#include "platform/ui/ActnList.h"

#include <memory>

// A button with a state glyph and a caption; the radio button and the check box say
// what the glyph shows and what a click does.
class TUiCustomGlyphButton : public TUiCustomButton, public IFramedByController {
    TALO_CLASS(TUiCustomGlyphButton, TUiCustomButton)
public:
    explicit TUiCustomGlyphButton(TComponent* AOwner);
    ~TUiCustomGlyphButton() override;

    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DoExit() override;
    // Takes the controller's colours and hover style while it shows frames, straight
    // into the fields (no setter runs).
    void ApplyFrameController() override;

    virtual bool GetChecked() const;
    virtual void SetChecked(bool Value);
    // Checked changed without the click a change fires otherwise (an action's doing).
    void SetCheckedQuietly(bool Value);

    // taRightJustify: the caption right of the glyph; taLeftJustify puts the glyph at the
    // right edge (mirrored in right-to-left reading).
    TAlignment GetAlignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);
    TUiButtonHotTrackStyle GetHotTrackStyle() const { return FHotTrackStyle; }
    void SetHotTrackStyle(TUiButtonHotTrackStyle Value);
    TColor GetFrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor Value);
    TColor GetFillColor() const { return FFillColor; }
    virtual void SetFillColor(TColor Value);
    TColor GetFocusColor() const { return FFocusColor; }
    virtual void SetFocusColor(TColor Value);
    TColor GetDisabledColor() const { return FDisabledColor; }
    virtual void SetDisabledColor(TColor Value);
    bool GetReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value);
    TColor GetReadOnlyColor() const { return FReadOnlyColor; }
    virtual void SetReadOnlyColor(TColor Value);
    bool GetReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
    void SetReadOnlyColorOnFocus(bool Value);
    // A strip of equal pictures (radio button 6, check box 9); a non-empty strip switches
    // UseCustomGlyphs on, an empty one off.
    TBitmap* GetCustomGlyphs() const { return FCustomGlyphs.get(); }
    virtual void SetCustomGlyphs(TBitmap* Value);
    bool GetUseCustomGlyphs() const { return FUseCustomGlyphs; }
    virtual void SetUseCustomGlyphs(bool Value);
    TColor GetTransparentColor() const { return FTransparentColor; }
    virtual void SetTransparentColor(TColor Value);
    // Pixels of this colour in custom glyphs show the window colour.
    TColor GetWinMaskColor() const { return FWinMaskColor; }
    virtual void SetWinMaskColor(TColor Value);
    bool GetTabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
    TUiFrameController* GetFrameController() const { return FFrameController; }
    virtual void SetFrameController(TUiFrameController* Value);
    TUiFrameControllerNotifications GetFrameControllerNotifications() const { return FFrameControllerNotifications; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications Value) { FFrameControllerNotifications = Value; }
    void SetTransparent(bool Value) override;

    // The glyph's size: 13 x 13, or a custom strip's picture.
    Integer GetGlyphWidth() const { return FGlyphWidth; }
    Integer GetGlyphHeight() const { return FGlyphHeight; }
    // Where the glyph and the caption go.
    TRect GlyphRect();
    TRect CaptionRect();
    // The action link governs Checked (it is not stored then).
    bool CheckedFromAction();

protected:
    void Paint() override;
    void DefineProperties(TFiler* Filer) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    TClass GetActionLinkClass() const override;
    void DrawParentBackground(HDC DC) override;
    void RepaintButton() override;
    void FocusChanged() override;
    void GetHotTrackRect(TRect& Rect) override;

    // Draws the glyph of the present state into Bitmap (the glyph's size).
    virtual void SelectGlyph(TBitmap* Bitmap);
    // A last touch on a transparent glyph drawn without themes (nothing here).
    virtual void FinishGlyph(TBitmap* Bitmap);
    virtual void DrawStateGlyph(TCanvas* Canvas);
    // Copies picture Index of Strip (pictures Width x Height side by side) into Bitmap.
    virtual void ExtractGlyph(Integer Index, TBitmap* Bitmap, Integer Height, Integer Width, TBitmap* Strip);

    // The state the hot-track glyph is drawn in: disabled, pressed, hovered or normal.
    TUiGlyphState GlyphState() const;
    // A variant of the glyph: 0 normal, 1 pressed, 2 disabled.
    Integer GlyphVariant() const;
    void MarkBackgroundStale() { FUpdateBackground = true; }

    Integer FPictureCount;    // pictures in a custom strip
    bool FUsingMouse = false;
    bool FClicksDisabled = false;
    bool FKeyToggle = false;

private:
    void CustomGlyphsChanged(TObject* Sender);
    // The glyph sits at the right edge (caption on its left).
    bool GlyphAtRight() const;

    Integer FGlyphWidth = 13;
    Integer FGlyphHeight = 13;
    std::unique_ptr<TBitmap> FCustomGlyphs;
    bool FUseCustomGlyphs = false;
    std::unique_ptr<TBitmap> FBackground;
    bool FUpdateBackground = true;
    TAlignment FAlignment = taRightJustify;
    TUiButtonHotTrackStyle FHotTrackStyle = htsInterior;
    TColor FFrameColor = clBtnShadow;
    TColor FFillColor = clWindow;
    TColor FFocusColor = clWindow;
    TColor FDisabledColor = clBtnFace;
    bool FReadOnly = false;
    TColor FReadOnlyColor = clInfoBk;
    bool FReadOnlyColorOnFocus = false;
    TColor FTransparentColor = TColor(0x00008080);
    TColor FWinMaskColor = TColor(0x0000FF00);
    bool FTabOnEnter = false;
    TUiFrameController* FFrameController = nullptr;
    TUiFrameControllerNotifications FFrameControllerNotifications =
        TUiFrameControllerNotifications::FromMask(AllFrameControllerNotifications);
};

// The link of a glyph button to its action: Checked follows the action's without a click
// while the button still shows the action's value.
class TUiCheckedActionLink : public TWinControlActionLink {
    TALO_CLASS(TUiCheckedActionLink, TWinControlActionLink)
public:
    explicit TUiCheckedActionLink(TObject* AClient);
    bool IsCheckedLinked() override;
    void SetChecked(bool Value) override;

private:
    TUiCustomGlyphButton* FClient;
};

class TUiRadioButton : public TUiCustomGlyphButton {
    TALO_CLASS(TUiRadioButton, TUiCustomGlyphButton)
public:
    explicit TUiRadioButton(TComponent* AOwner);

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    bool GetChecked() const override { return FChecked; }
    // Checking unchecks the other radio buttons of the parent and clicks; the tab stop
    // goes with the check.
    void SetChecked(bool Value) override;
    // The other radio buttons of the parent follow.
    void SetReadOnly(bool Value) override;

protected:
    void ButtonClick() override;
    void SelectGlyph(TBitmap* Bitmap) override;
    void FinishGlyph(TBitmap* Bitmap) override;

private:
    // Down with no Shift, Ctrl or Alt on a button that can take the focus: clicked (unless
    // clicks are disabled), and the key is taken.
    bool DownClicks(Word Key, TShiftState Shift);

    bool FChecked = false;
};

class TUiCustomCheckBox : public TUiCustomGlyphButton {
    TALO_CLASS(TUiCustomCheckBox, TUiCustomGlyphButton)
public:
    explicit TUiCustomCheckBox(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;
    bool GetChecked() const override { return FState == cbChecked; }
    void SetChecked(bool Value) override;
    TCheckBoxState GetState() const { return FState; }
    // A change repaints and clicks.
    virtual void SetState(TCheckBoxState Value);
    // Clicks then pass through cbGrayed on the way from unchecked to checked.
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }

protected:
    void ButtonClick() override;
    void SelectGlyph(TBitmap* Bitmap) override;

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};

class TUiCheckBox : public TUiCustomCheckBox {
    TALO_CLASS(TUiCheckBox, TUiCustomCheckBox)
public:
    explicit TUiCheckBox(TComponent* AOwner) : TUiCustomCheckBox(AOwner) {}
};
